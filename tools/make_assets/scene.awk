# Writes ImageMagick -draw primitives for the title picture's scene: a platform seen from behind
# its near edge, a block of cubes rising at the far end and a few cubes rolling toward the viewer.
# Drawn back to front, so nearer faces cover farther ones.

function project(x, y, z,    dx, dy, dz, depth, up) {
    dx = x - eyeX; dy = y - eyeY; dz = z - eyeZ
    depth = -dz * cosP - dy * sinP
    up = dy * cosP - dz * sinP
    px = 320 + focal * dx / depth
    py = horizonY - focal * up / depth
}
function point(x, y, z) {
    project(x, y, z)
    return sprintf("%.2f,%.2f", px, py)
}
function quad(fill, stroke, a, b, c, d) {
    printf "fill %s stroke %s polygon %s %s %s %s\n", fill, stroke, a, b, c, d
}
# Box from (x0, y0, z0) to (x1, y1, z1): the faces turned toward the eye.
function box(x0, x1, y0, y1, z0, z1, top, front, side, edge) {
    if (eyeX < x0)
        quad(side, edge, point(x0, y0, z0), point(x0, y1, z0), point(x0, y1, z1), point(x0, y0, z1))
    if (eyeX > x1)
        quad(side, edge, point(x1, y0, z0), point(x1, y1, z0), point(x1, y1, z1), point(x1, y0, z1))
    quad(front, edge, point(x0, y0, z1), point(x1, y0, z1), point(x1, y1, z1), point(x0, y1, z1))
    quad(top, edge, point(x0, y1, z0), point(x1, y1, z0), point(x1, y1, z1), point(x0, y1, z1))
}
function cube(r, c, top, front, side, edge) {
    box(c, c + 1, 0, 1, r, r + 1, top, front, side, edge)
}
function cube_of(kind, r, c) {
    if (kind == "g") cube(r, c, "#8fe39a", "#3da64a", "#2a7a35", "#0f3d16")
    else if (kind == "b") cube(r, c, "#5a5e6a", "#2a2b31", "#1b1c21", "#000000")
    else cube(r, c, "#d4d8de", "#9ea3ab", "#767b83", "#2e3138")
}
BEGIN {
    width = 5; rows = 15
    eyeX = 2.5; eyeY = 6.0; eyeZ = 25; focal = 560; horizonY = 232
    pitch = 0.30; cosP = cos(pitch); sinP = sin(pitch)

    # The platform's body below its top, near edge only (the sides run off into the distance).
    quad("#1d2330", "#0b0e14", point(0, 0, rows), point(width, 0, rows), point(width, -0.6, rows),
         point(0, -0.6, rows))
    # Floor cells.
    for (r = 0; r < rows; ++r)
        for (c = 0; c < width; ++c)
            quad((r + c) % 2 ? "#5b6170" : "#535968", "#2a2f3a", point(c, 0, r), point(c + 1, 0, r),
                 point(c + 1, 0, r + 1), point(c, 0, r + 1))
    # Marks on the floor: one armed (red), one placed (blue), one green.
    quad("#c05050", "#ff9090", point(1.1, 0, 12.1), point(1.9, 0, 12.1), point(1.9, 0, 12.9),
         point(1.1, 0, 12.9))
    quad("#4a5ac8", "#9aa8ff", point(3.1, 0, 10.1), point(3.9, 0, 10.1), point(3.9, 0, 10.9),
         point(3.1, 0, 10.9))
    quad("#3f9a4a", "#9af0a4", point(2.1, 0, 9.1), point(2.9, 0, 9.1), point(2.9, 0, 9.9),
         point(2.1, 0, 9.9))

    # Raised block at the far end, then the rolling puzzle.
    n = split("n n n n n|n n n n n|n n n n n|n g n n b|n n g n n|b n n g n", layout, "|")
    for (r = 0; r < n; ++r) {
        split(layout[r + 1], kinds, " ")
        # Columns from the outside in, so the columns nearest the eye are drawn last.
        split("0 4 1 3 2", order, " ")
        for (k = 1; k <= width; ++k) {
            c = order[k] + 0
            cube_of(kinds[c + 1], r < 3 ? r : r + 2, c)
        }
    }

    # The player near the front, facing the cubes, drawn larger than life: legs, torso, head.
    x = 2.5; z = 12.5; s = 0.7
    for (k = -1; k <= 1; k += 2)
        box(x + k * 0.1 * s - 0.035 * s, x + k * 0.1 * s + 0.035 * s, 0, 0.5 * s, z - 0.035 * s,
            z + 0.035 * s, "#c8ccd2", "#aab0b8", "#8a9098", "#2e3138")
    box(x - 0.15 * s, x + 0.15 * s, 0.5 * s, s, z - 0.15 * s, z + 0.15 * s, "#dfe3e8", "#b8bdc5",
        "#979ca4", "#2e3138")
    box(x - 0.1 * s, x + 0.1 * s, s, 1.3 * s, z - 0.1 * s, z + 0.1 * s, "#eef1f4", "#c8ccd2",
        "#a4a9b0", "#2e3138")
}
