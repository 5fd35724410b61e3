-- The failure command: the level stays as it is, so the level's handler
-- (onFailure) builds what comes next.
if onFailure then onFailure() else buildScene("title") end
