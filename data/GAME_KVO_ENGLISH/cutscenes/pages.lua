-- Plays a list of comic pages: each holds, then wipes in from alternating
-- sides while the camera drifts and zooms slowly over the pages.
function playComic(pages)
  local kinds = {1, 6, 3, 5, 2, 8}
  for i, page in ipairs(pages) do
    -- image, hold, transition, kind, tint in (rgba), shown (rgba), out (rgba), reverse
    addComicKey(page, 3.5, 1.2, kinds[(i - 1) % #kinds + 1],
                1, 1, 1, 1, 1, 1, 1, 1, 0.7, 0.7, 0.7, 1, false)
  end
  -- duration, zoom, x, y
  addCamKey(4, 1.08, 0.02, 0.01)
  addCamKey(4, 1.0, -0.02, 0)
  addCamKey(6, 1.12, 0, 0.02)
  startComic(0, 0, 0, true, true)
end
