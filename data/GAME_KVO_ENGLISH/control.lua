-- Run by the game after a stage has ended and after a career is started or
-- loaded: builds the scene the last script asked for.
buildScene(nextScene or "title")
