#!/usr/bin/env python3
"""Looks at what the real game showed and played, for the end-to-end tests.

  probe.py screen <check> <shot.ppm> <x,y,w,h> <art dir>
      Exit 0 when the screenshot shows <check>; 1 (with the reason) when not.
      x,y,w,h is where the game's 640 x 350 picture lies on the screenshot.
      The art dir holds the FARM.SHP and FARM.PAL the game was started with,
      so the expected colours and sprites are the ones it drew.
  probe.py crater <before.ppm> <after.ppm> <x,y,w,h> <art dir>
      Exit 0 when hills of the first screenshot have turned to sky in the
      second: a cow came down there and blew a crater.
  probe.py cow <before.ppm> <after.ppm> <x,y,w,h> <art dir> <CowEast|CowWest> [--corners]
      Exit 0 and print "cow X Y", the sprite's top left in game pixels, when
      the second screenshot shows that cow whole where the picture changed
      since the first; 1 when not. The farmers' corners (portraits and
      prompt boxes) are left out, so typing and the box going away are no
      change, unless --corners says that both snapshots are of the flight,
      where only a cow moves there; a flying cow is one seen at a new place
      in snapshot after snapshot.
  probe.py flight <x,y,w,h> <art dir> <CowEast|CowWest> <corners|field> <first.ppm> <next.ppm>...
      The cow check over a run of snapshots taken back to back, so that a
      slow look does not let a short flight slip by between them: a line
      for each snapshot after the first, "cow X Y" or "none WHY", then
      "prompt yes" or "prompt no" for whether the last still shows Farmer
      Dan's prompt. The corners count as field from the first pair whose
      earlier snapshot no longer shows his prompt ("corners" from the
      start).
  probe.py lob <shot.ppm> <x,y,w,h> <art dir>
      Print "ANGLE SPEED": the shot for Farmer Dan that stays in sight the
      longest (below the top rows and clear of his corner) and comes down
      in the hills, clear of both barns. Found by flying the shots a player
      could type through the flight's formulas over the hills, from his
      barn, in the wind that the screenshot shows.
  probe.py fanfare <recording> <f32|s16> <rate>
      Exit 0 when the first two tones of the recording are the title
      fanfare's opening 380 Hz and 280 Hz beeps.

Each game pixel is read at its centre in the picture, so any crisp scaling
passes; colours are compared with a tolerance.
"""

import math
import struct
import sys

GAME_W, GAME_H = 640, 350
MAX_X, MAX_Y = GAME_W - 1, GAME_H - 1
COLOUR_TOLERANCE = 60  # sum of the channel differences

# Where each sprite is cut from the 450 x 150 picture, corners included.
SPRITES = {
    "BarnDan": (0, 0, 49, 49),
    "BarnStan": (0, 50, 49, 99),
    "FaceDan": (50, 0, 99, 49),
    "FaceStan": (100, 0, 149, 49),
    "FaceDanAiming": (150, 0, 199, 49),
    "CowEast": (32, 100, 48, 111),
    "CowWest": (1, 100, 17, 111),
}

DEFAULT_EGA = [0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63]


class Failed(Exception):
    pass


def ega_to_rgb(value):
    def channel(high, low):
        return 170 * ((value >> high) & 1) + 85 * ((value >> low) & 1)

    return (channel(2, 5), channel(1, 4), channel(0, 3))


def read_palette(path):
    colours = list(DEFAULT_EGA)
    with open(path, "rb") as f:
        data = f.read(17)
    if len(data) == 17:
        count = min(data[0], 16)
        for i in range(count):
            entry = struct.unpack("b", data[1 + i : 2 + i])[0]
            if entry >= 0:
                colours[i] = entry & 63
    return [ega_to_rgb(v) for v in colours]


class Sheet:
    """The artwork picture as rows of colour indices, each decoded when first
    read: a check that looks at one sprite need not decode the whole sheet."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        self.width = struct.unpack_from("<H", self.data, 0)[0] + 1
        self.height = struct.unpack_from("<H", self.data, 2)[0] + 1
        self.stride = (self.width + 7) // 8
        if len(self.data) < 4 + self.height * 4 * self.stride:
            raise Failed(f"{path} is shorter than its header says")
        self.rows = {}

    def __getitem__(self, y):
        if not 0 <= y < self.height:
            raise IndexError(f"sheet row {y}")
        if y not in self.rows:
            base = 4 + y * 4 * self.stride
            row = []
            for x in range(self.width):
                index = 0
                for plane_pos, plane in enumerate((3, 2, 1, 0)):
                    byte = self.data[base + plane_pos * self.stride + x // 8]
                    index |= ((byte >> (7 - x % 8)) & 1) << plane
                row.append(index)
            self.rows[y] = row
        return self.rows[y]


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    # P6, width, height, maxval, then one whitespace byte before the pixels.
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos : pos + 1].isspace():
            pos += 1
        if data[pos : pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        start = pos
        while not data[pos : pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise Failed(f"{path} is not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1 : pos + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise Failed(f"{path} is cut short")
    return width, height, pixels


class Shot:
    def __init__(self, ppm, geometry, art_dir):
        self.width, self.height, self.pixels = read_ppm(ppm)
        self.left, self.top, pw, ph = (int(v) for v in geometry.split(","))
        if pw <= 0 or ph <= 0:
            raise Failed(f"no picture at {geometry}")
        self.sx = pw / GAME_W
        self.sy = ph / GAME_H
        self.palette = read_palette(f"{art_dir}/FARM.PAL")
        self.art_dir = art_dir
        self._sheet = None

    def sheet(self):
        if self._sheet is None:
            self._sheet = Sheet(f"{self.art_dir}/FARM.SHP")
        return self._sheet

    def rgb(self, gx, gy):
        x = int(self.left + (gx + 0.5) * self.sx)
        y = int(self.top + (gy + 0.5) * self.sy)
        x = min(max(x, 0), self.width - 1)
        y = min(max(y, 0), self.height - 1)
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i : i + 3])

    def near(self, gx, gy, index):
        got = self.rgb(gx, gy)
        want = self.palette[index]
        return sum(abs(a - b) for a, b in zip(got, want)) <= COLOUR_TOLERANCE

    def fraction(self, x1, y1, x2, y2, index):
        """Share of the game pixels in the rectangle that show colour index."""
        hits = total = 0
        for gy in range(y1, y2 + 1):
            for gx in range(x1, x2 + 1):
                total += 1
                hits += self.near(gx, gy, index)
        return hits / total

    def sprite_match(self, gx, gy, name, rows=None):
        x1, y1, x2, y2 = SPRITES[name]
        sheet = self.sheet()
        last = y2 if rows is None else y1 + rows - 1
        hits = total = 0
        for sy in range(y1, last + 1):
            for sx in range(x1, x2 + 1):
                total += 1
                hits += self.near(gx + sx - x1, gy + sy - y1, sheet[sy][sx])
        return hits / total


def expect(condition, what):
    if not condition:
        raise Failed(what)


def expect_sprite(shot, gx, gy, name, rows=None):
    share = shot.sprite_match(gx, gy, name, rows)
    expect(share >= 0.9, f"{name} at ({gx}, {gy}): only {share:.0%} of its pixels match")


def expect_share(shot, rect, index, low=None, high=None, what=""):
    share = shot.fraction(*rect, index)
    if low is not None:
        expect(share >= low, f"{what}: colour {index} covers {share:.1%}, want at least {low:.0%}")
    if high is not None:
        expect(share <= high, f"{what}: colour {index} covers {share:.1%}, want at most {high:.0%}")


def expect_corners(shot):
    expect_sprite(shot, 2, 2, "CowEast")
    expect_sprite(shot, MAX_X - 19, MAX_Y - 13, "CowWest")
    expect_sprite(shot, MAX_X - 52, 2, "BarnDan")
    expect_sprite(shot, 2, MAX_Y - 52, "BarnStan")


TAG_LINE = (208, 200, 439, 207)
FIRST_INSTRUCTION_LINE = (45, 75, 597, 82)
DAN_BOX = (3, 46, 120, 68)
STAN_BOX = (MAX_X - 122, 46, MAX_X - 5, 68)


def check_title(shot):
    expect_corners(shot)
    expect_share(shot, (100, 170, 180, 190), 1, low=0.95, what="sky left of the letters")
    for x, y in ((225, 75), (305, 75), (385, 75), (225, 125), (305, 125), (385, 125)):
        expect_share(shot, (x, y, x + 39, y + 39), 15, low=0.1, what=f"letter at ({x}, {y})")
    expect_share(shot, TAG_LINE, 7, low=0.05, what="tag line")
    expect_share(shot, (208, MAX_Y - 10, 431, MAX_Y - 3), 13, low=0.05, what="key help")


def check_instructions(shot):
    expect_corners(shot)
    expect_share(shot, FIRST_INSTRUCTION_LINE, 15, low=0.05, what="first line of the story")
    expect_share(shot, TAG_LINE, 7, high=0.0, what="tag line gone")


def check_menu(shot):
    expect_sprite(shot, 25, 5, "FaceDan")
    expect_sprite(shot, MAX_X - 75, 5, "FaceStan")
    expect_sprite(shot, 125, 95, "CowEast")
    expect_share(shot, (155, 75, 500, 115), 9, low=0.03, what="first menu line")
    expect_share(shot, (155, 275, 300, 315), 9, low=0.03, what="Begin")


def check_dan_prompt(shot):
    expect_share(shot, DAN_BOX, 8, low=0.6, what="Farmer Dan's prompt box")
    expect_sprite(shot, 2, 2, "FaceDanAiming", rows=43)
    # The landscape is the clock's: a deep valley can leave as little as a
    # few per cent of the lower half green, but never none of it.
    expect_share(shot, (0, 175, MAX_X, MAX_Y), 10, low=0.02, what="hills")


def check_dan_speed(shot):
    check_dan_prompt(shot)
    expect_share(shot, (6, 56, 61, 63), 15, low=0.1, what="Speed label")
    expect_share(shot, (70, 48, 87, 55), 15, low=0.1, what="the angle typed")


def check_stan_prompt(shot):
    expect_share(shot, STAN_BOX, 8, low=0.6, what="Farmer Stan's prompt box")
    expect_share(shot, DAN_BOX, 8, high=0.2, what="Farmer Dan's box put away")
    expect_sprite(shot, 2, 2, "FaceDan")


def check_console(shot):
    expect_share(shot, (0, 0, MAX_X, MAX_Y), 1, high=0.01, what="no sky left")
    expect_share(shot, (0, 0, MAX_X, MAX_Y), 0, low=0.8, what="black text screen")
    expect_share(shot, (0, 0, MAX_X, MAX_Y), 15, low=0.001, what="white text of the notice")


def check_crater(before, after):
    blown = [
        (gx, gy)
        for gy in range(60, GAME_H)
        for gx in range(GAME_W)
        if before.near(gx, gy, 10) and after.near(gx, gy, 1)
    ]
    # A ground blast cuts an ellipse 31 by 23 pixels across; on a sharp peak
    # most of it is in the sky already, but its lower rim bites into the
    # hill. The cow's last frames are wiped with sky too, box and all, so a
    # cow coming down beside a slope shaves the hill next to its crater by
    # up to a cow's size. Nothing else turns hills into sky between two turns.
    cow_w = SPRITES["CowEast"][2] - SPRITES["CowEast"][0] + 1
    cow_h = SPRITES["CowEast"][3] - SPRITES["CowEast"][1] + 1
    expect(len(blown) >= 10, f"only {len(blown)} pixels of hills turned to sky")
    xs = [x for x, _ in blown]
    ys = [y for _, y in blown]
    expect(max(xs) - min(xs) <= 31 + cow_w and max(ys) - min(ys) <= 23 + cow_h,
           f"hills turned to sky from ({min(xs)}, {min(ys)}) to ({max(xs)}, {max(ys)}), more than one crater")
    print(f"crater: {len(blown)} pixels of hills blown away around ({min(xs)}..{max(xs)}, {min(ys)}..{max(ys)})")


# Each farmer's portrait and prompt box (with the columns a long entry
# reaches past it), as game rectangles: what changes there is not the field.
CORNERS = ((0, 0, 127, 70), (MAX_X - 127, 0, MAX_X, 70))


def first_difference(a, b, lo, hi):
    """The first index in lo..hi-1 where a and b differ (they must differ)."""
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if a[lo:mid] != b[lo:mid]:
            hi = mid
        else:
            lo = mid
    return lo


def last_difference(a, b, lo, hi):
    """The last index in lo..hi-1 where a and b differ (they must differ)."""
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if a[mid:hi] != b[mid:hi]:
            lo = mid
        else:
            hi = mid
    return lo


def changed_area(before, after, corners=False):
    """Game rectangle round what changed outside the corners (or anywhere,
    with corners), or None."""
    expect(before.width == after.width and before.height == after.height,
           "the two screenshots differ in size")
    width = after.width
    x_begin = max(after.left, 0)
    x_end = min(after.left + int(GAME_W * after.sx), width)
    y_begin = max(after.top, 0)
    y_end = min(after.top + int(GAME_H * after.sy), after.height)
    # The corners in screen columns, for the rows they cover.
    corner_bottom = after.top + int((CORNERS[0][3] + 1) * after.sy)
    left_end = after.left + int((CORNERS[0][2] + 1) * after.sx)
    right_begin = after.left + int(CORNERS[1][0] * after.sx)
    a, b = before.pixels, after.pixels
    found = None
    for y in range(y_begin, y_end):
        spans = [(x_begin, x_end)] if corners or y >= corner_bottom else [(left_end, right_begin)]
        for x0, x1 in spans:
            lo, hi = (y * width + x0) * 3, (y * width + x1) * 3
            if a[lo:hi] == b[lo:hi]:
                continue
            first = first_difference(a, b, lo, hi) // 3 - y * width
            last = last_difference(a, b, lo, hi) // 3 - y * width
            if found is None:
                found = [first, y, last, y]
            else:
                found = [min(found[0], first), found[1], max(found[2], last), y]
    if found is None:
        return None
    x0, y0, x1, y1 = found
    return (int((x0 - after.left) / after.sx), int((y0 - after.top) / after.sy),
            int((x1 - after.left) / after.sx), int((y1 - after.top) / after.sy))


def find_cow(before, after, name, corners=False):
    area = changed_area(before, after, corners)
    expect(area is not None, "nothing changed in the field")
    x1, y1, x2, y2 = SPRITES[name]
    sheet = after.sheet()
    # The cow's pink nose places it: the first pink pixel of the sprite,
    # row by row, against each pink pixel in or next to the changed area.
    ox, oy = next((sx - x1, sy - y1) for sy in range(y1, y2 + 1) for sx in range(x1, x2 + 1)
                  if sheet[sy][sx] == 3)
    w, h = x2 - x1 + 1, y2 - y1 + 1
    left, top = max(area[0] - w, 0), max(area[1] - h, 0)
    right, bottom = min(area[2] + w, MAX_X), min(area[3] + h, MAX_Y)
    best = 0.0
    for gy in range(top, bottom + 1):
        for gx in range(left, right + 1):
            if not after.near(gx, gy, 3):
                continue
            cx, cy = gx - ox, gy - oy
            if cx < 0 or cy < 0 or cx + w - 1 > MAX_X or cy + h - 1 > MAX_Y:
                continue
            share = after.sprite_match(cx, cy, name)
            if share >= 0.9:
                print(f"cow {cx} {cy}")
                return
            best = max(best, share)
    raise Failed(f"no {name} where the field changed ({area[0]}, {area[1]}) to ({area[2]}, {area[3]});"
                 f" best match {best:.0%}")


CHECKS = {
    "title": check_title,
    "instructions": check_instructions,
    "menu": check_menu,
    "dan-prompt": check_dan_prompt,
    "dan-speed": check_dan_speed,
    "stan-prompt": check_stan_prompt,
    "console": check_console,
}


def shows(check, shot):
    try:
        check(shot)
        return True
    except Failed:
        return False


def look_at_flight(geometry, art_dir, name, corners, paths):
    shots = [Shot(path, geometry, art_dir) for path in paths]
    for before, after in zip(shots, shots[1:]):
        corners = corners or not shows(check_dan_prompt, before)
        try:
            find_cow(before, after, name, corners)
        except Failed as why:
            print(f"none {why}")
    print("prompt " + ("yes" if shows(check_dan_prompt, shots[-1]) else "no"))


def dan_ground(shot):
    """The row of Farmer Dan's ground line, from where his barn stands."""
    # On high ground his portrait and the open prompt box hide the top of
    # the barn, and on the lowest ground its foot is below the screen, so
    # only what is in sight counts, and only where most of the barn is.
    def hidden(x, y):
        return y > MAX_Y or (2 <= x <= 51 and 2 <= y <= 51) or (2 <= x <= 121 and 45 <= y <= 69)

    x1, y1, x2, y2 = SPRITES["BarnDan"]
    sheet = shot.sheet()
    best, ground = 0.0, None
    for top in range(0, MAX_Y - 44 + 1):
        hits = total = 0
        for sy in range(y1, y2 + 1):
            for sx in range(x1, x2 + 1):
                gx, gy = sx - x1, top + sy - y1
                if not hidden(gx, gy):
                    total += 1
                    hits += shot.near(gx, gy, sheet[sy][sx])
        share = hits / total if total >= 400 else 0.0
        if share > best:
            best, ground = share, top + 44
    expect(best >= 0.9, f"Farmer Dan's barn not found (best match {best:.0%})")
    return ground


def read_wind(shot):
    """The wind, from its arrow: a line on row 5 from the middle to the
    middle plus the wind, with its barb at that end."""
    middle = MAX_X // 2
    shaft = [x for x in range(GAME_W) if shot.near(x, 5, 11)]
    if not shaft:
        return 0
    barb = [x for y in (2, 3) for x in range(GAME_W) if shot.near(x, y, 11)]
    left, right = min(shaft), max(shaft)
    if barb and sum(barb) / len(barb) < middle:
        return left - middle
    return right - middle


def hill_tops(shot):
    """The first row of hills in each column, or GAME_H where there are none;
    the farmers' corners are left out."""
    def in_corner(x, y):
        return any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in CORNERS)

    tops = []
    for x in range(GAME_W):
        tops.append(next((y for y in range(GAME_H) if not in_corner(x, y) and shot.near(x, y, 10)), GAME_H))
    return tops


def fly(angle, speed, launch_y, wind, tops):
    """The flight's own formulas, frame by frame: where the cow comes down
    and for how many frames it is in sight on the way, or None when it
    leaves the screen."""
    sine, cosine = math.sin(math.radians(angle)), math.cos(math.radians(angle))

    def half_away(v):
        return int(math.copysign(math.floor(abs(v) + 0.5), v))

    t, in_sight = 0.001, 0
    for _ in range(5000):
        x = wind + half_away(50 + 0.5 * cosine * speed * t)
        y = half_away(launch_y - sine * speed * t + 10 * t * t)
        if x > MAX_X or y > MAX_Y or x < 0:
            return None
        if y > 0 and y >= tops[x]:
            return x, in_sight
        # Seen: below the top rows, and clear of Farmer Dan's corner.
        if y >= 11 and not (x <= CORNERS[0][2] + 17 and y <= CORNERS[0][3] + 12):
            in_sight += 1
        t += 0.01
    return None


def print_lob(shot):
    # Tries the shots a player could type against this landscape and this
    # wind, by the flight's own formulas, and takes the one in sight for the
    # most frames that comes down in the hills, clear of both barns.
    launch_y = dan_ground(shot) - 50
    wind = read_wind(shot)
    tops = hill_tops(shot)
    best = None
    for angle in range(20, 87, 3):
        for speed in range(30, 201, 5):
            flight = fly(angle, speed, launch_y, wind, tops)
            if flight is None or not 70 <= flight[0] <= MAX_X - 80:
                continue
            if best is None or flight[1] > best[0]:
                best = (flight[1], angle, speed)
    expect(best is not None and best[0] >= 100, "no shot stays in sight over these hills")
    print(f"{best[1]} {best[2]}")


def read_samples(path, fmt):
    with open(path, "rb") as f:
        data = f.read()
    if fmt == "f32":
        n = len(data) // 4
        return list(struct.unpack(f"<{n}f", data[: n * 4]))
    if fmt == "s16":
        n = len(data) // 2
        return [v / 32768 for v in struct.unpack(f"<{n}h", data[: n * 2])]
    raise Failed(f"unknown sample format {fmt}")


def tone_segments(samples, rate):
    """(start, end) sample ranges that sound, split at 3 ms of silence."""
    threshold = 0.02
    quiet_run = int(rate * 0.003)
    segments = []
    start = None
    quiet = 0
    for i, v in enumerate(samples):
        if abs(v) > threshold:
            if start is None:
                start = i
            quiet = 0
        elif start is not None:
            quiet += 1
            if quiet >= quiet_run:
                segments.append((start, i - quiet + 1))
                start = None
                quiet = 0
    if start is not None:
        segments.append((start, len(samples)))
    return segments


def frequency(samples, begin, end, rate):
    """From the rising zero crossings, interpolated between samples."""
    mean = sum(samples[begin:end]) / (end - begin)
    crossings = []
    for i in range(begin + 1, end):
        a, b = samples[i - 1] - mean, samples[i] - mean
        if a < 0 <= b:
            crossings.append(i - 1 + a / (a - b))
    if len(crossings) < 3:
        raise Failed(f"too few cycles in the tone at {begin / rate:.3f} s")
    return (len(crossings) - 1) * rate / (crossings[-1] - crossings[0])


def check_fanfare(path, fmt, rate):
    rate = int(rate)
    samples = read_samples(path, fmt)
    segments = [s for s in tone_segments(samples, rate) if s[1] - s[0] > rate * 0.005]
    expect(len(segments) >= 2, f"{len(segments)} tones in the recording, want the fanfare")
    details = []
    for (begin, end), want in zip(segments, (380, 280)):
        got = frequency(samples, begin, end, rate)
        length_ms = (end - begin) * 1000 / rate
        details.append(f"{got:.1f} Hz for {length_ms:.1f} ms at {begin / rate:.3f} s")
        expect(abs(got - want) <= want * 0.02, f"want {want} Hz: " + "; ".join(details))
        expect(15 <= length_ms <= 26, f"want a 20 ms beep: " + "; ".join(details))
    gap_ms = (segments[1][0] - segments[0][1]) * 1000 / rate
    expect(5 <= gap_ms <= 15, f"want 10 ms between the beeps, got {gap_ms:.1f} ms")
    print("fanfare: " + "; ".join(details))


def main(argv):
    try:
        if len(argv) == 6 and argv[1] == "screen" and argv[2] in CHECKS:
            CHECKS[argv[2]](Shot(argv[3], argv[4], argv[5]))
        elif len(argv) == 6 and argv[1] == "crater":
            check_crater(Shot(argv[2], argv[4], argv[5]), Shot(argv[3], argv[4], argv[5]))
        elif len(argv) in (7, 8) and argv[1] == "cow" and argv[6] in ("CowEast", "CowWest") and \
                argv[7:] in ([], ["--corners"]):
            find_cow(Shot(argv[2], argv[4], argv[5]), Shot(argv[3], argv[4], argv[5]), argv[6],
                     corners=argv[7:] == ["--corners"])
        elif len(argv) >= 8 and argv[1] == "flight" and argv[4] in ("CowEast", "CowWest") and \
                argv[5] in ("corners", "field"):
            look_at_flight(argv[2], argv[3], argv[4], argv[5] == "corners", argv[6:])
        elif len(argv) == 5 and argv[1] == "lob":
            print_lob(Shot(argv[2], argv[3], argv[4]))
        elif len(argv) == 5 and argv[1] == "fanfare":
            check_fanfare(argv[2], argv[3], argv[4])
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except (Failed, OSError, ValueError, IndexError, struct.error) as failure:
        print(f"{argv[1]} {argv[2]}: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
