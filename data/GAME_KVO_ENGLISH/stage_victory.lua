-- The default victory command; control.lua runs after it.
print("Stage won")
