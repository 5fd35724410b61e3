-- The default failure command: the level stays as it is, so build it anew.
print("Stage lost")
if buildLevel then buildLevel() end
