#pragma once
// Short messages near the top of the view: a direct line set at once, and a
// queue of lines shown one after the other, each fading in and out.

class tarnmessageline {
public:
    static constexpr int kQueue = 128;
    static constexpr int kText = 256;          // at most 255 characters
    static constexpr float kMaxSeconds = 3600.0f;

    void init();
    // Shows text on the direct line at once; the queue waits meanwhile.
    void message(const char* text, float seconds);
    // Appends text to the queue. While 127 messages wait behind the shown one
    // a further message is dropped.
    void messageQ(const char* text, float seconds);
    void messageQText(const char* text, float seconds);
    void update(double dt);
    void drawText();

    // Opacity of a line with duration d and time left t: fades in over the
    // first quarter and out over the last.
    static float ramp(float timeLeft, float duration);

    const char* getDirectText() const { return directText_; }
    float getDirectTimer() const { return directTimer_; }
    float getDirectAlpha() const { return directAlpha_; }
    const char* getCurrentText() const { return currentText_; }
    float getCurrentTimer() const { return currentTimer_; }
    float getCurrentDuration() const { return currentDuration_; }
    float getCurrentAlpha() const { return currentAlpha_; }
    bool isIdle() const { return idle_; }
    // Messages waiting behind the shown one.
    int waiting() const;

private:
    struct Entry {
        char text[kText];
        float seconds;
    };
    void advance();

    char directText_[kText] = " ";
    float directTimer_ = 0, directDuration_ = 0, directAlpha_ = 0;
    Entry queue_[kQueue] = {};
    char currentText_[kText] = " ";
    float currentTimer_ = 0, currentDuration_ = 0, currentAlpha_ = 0;
    int readIndex_ = 0;
    int writeIndex_ = 0;
    bool idle_ = true;
};
