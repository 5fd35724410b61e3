#pragma once
// The script interface: the 247 global names that scripts may call.

struct tarnscriptname {
    const char* name;
    const char* group;
};

constexpr int kScriptNameCount = 247;
extern const tarnscriptname kScriptNames[kScriptNameCount];
