#!/usr/bin/env python3
"""How many frames one shot flew, read from a recording of the game's speaker.

Usage: flight_scan.py RECORDING.raw ANGLE SPEED

The recording is raw 32-bit floats, mono, 48 kHz, as SDL's disk audio
driver writes it. During a flight the speaker plays GetMaxY() - y + 5 Hz
for the cow's height y, frame by frame, and the ground blast follows at
once with a random tone every ring: the longest stretch of sound is the
flight and its blast. The pitch at the top of the flight gives the
launch row (the formulas say how far above it the top is); the last pitch
before the blast's first ring gives the row where the cow came down, and
whether it was still rising; the formulas then tell at which frame it got
there. No time is read for this, so a game late on its frames is counted
as well as one on time. Prints

  launch_row Y0
  landing_row Y
  frames N           frames of the flight, launch to landing
  flight_ms F        what those frames take at the game's pace: 3 ms each,
                     but for the frames above the top edge, four to the
                     millisecond
  back_frames M      frames until the cow is back at its launch height
  sound_ms T         the flight and its blast as long as the recording has
                     them, on the sound card's clock: the speaker follows the
                     card by nudges well under a millisecond a change, so on
                     SDL's disk driver, a few per cent slow, this reads short

The frames are counted from pitches only, so the driver's pace does not
change them. Their grain is half a period of the tone at the landing: a
frame or two, up to four for a cow that comes down near the bottom, whose
tone is low.
"""
import math
import struct
import sys

RATE = 48000
MAX_Y = 349
FRAME_MS = 3
HIDDEN_PER_MS = 4
COW_HEIGHT = 12
THRESHOLD = 0.02
# The synth's silence is exact zeros, so anything above this is sound, at
# any volume.
SILENT = 1e-6


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    n = len(data) // 4
    return struct.unpack(f"<{n}f", data[: n * 4])


def spans(samples):
    """Runs of sound, bridging gaps of up to 2 ms."""
    bridge = RATE // 500
    found = []
    start = last = None
    for i, v in enumerate(samples):
        if abs(v) < SILENT:
            continue
        if start is not None and i - last <= bridge:
            last = i
            continue
        if start is not None:
            found.append((start, last))
        start = last = i
    if start is not None:
        found.append((start, last))
    return found


def flight_span(samples):
    """The flight and its blast: the longest run of sound, from where it
    follows the 20 ms, 750 Hz beep that accepts the speed (a glitch that
    broke the run of sound leaves its start there all the same)."""
    runs = spans(samples)
    if not runs:
        return None
    longest = max(range(len(runs)), key=lambda i: runs[i][1] - runs[i][0])
    for i in range(longest - 1, -1, -1):
        begin, end = runs[i]
        if not 0.015 * RATE <= end - begin <= 0.025 * RATE:
            continue
        track = periods(samples, begin, end)
        if track and abs(sorted(f for _, f in track)[len(track) // 2] - 750) < 10:
            return runs[i + 1][0], runs[longest][1]
    return None


def periods(samples, begin, end):
    """(time in samples, frequency) of each period, from rising zero crossings."""
    crossings = []
    armed = False
    for i in range(begin + 1, end):
        a, b = samples[i - 1], samples[i]
        if a < -THRESHOLD:
            armed = True
        if armed and a < 0 <= b:
            crossings.append(i - 1 + a / (a - b))
            armed = False
    return [((p + q) / 2, RATE / (q - p)) for p, q in zip(crossings, crossings[1:])]


def rises(angle, speed):
    """Rows above the launch at each frame, by the flight's own formulas."""
    sine = abs(math.sin(math.pi * angle / 180))
    t = 0.001
    out = []
    while t < 100:
        v = -sine * speed * t + 10 * t * t
        out.append(-int(math.copysign(math.floor(abs(v) + 0.5), v)))  # rounded half away
        if len(out) > 2 and out[-1] < -400:
            break
        t += 0.01
    return out


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    samples = read(argv[1])
    angle, speed = float(argv[2]), float(argv[3])
    span = flight_span(samples)
    if span is None:
        print("flight_scan: no flight after the speed's beep in the recording", file=sys.stderr)
        return 1
    begin, end = span
    track = periods(samples, begin, end)
    if len(track) < 20:
        print("flight_scan: no flight in the recording", file=sys.stderr)
        return 1
    rise = rises(angle, speed)
    top = max(rise)
    apex_frame = rise.index(top)
    hz = [round(f) for _, f in track]

    # Follow the pitch period by period, with no clock: it climbs while the
    # cow rises, stands at the top, falls as it comes down, never faster
    # than the cow moves (more a period as the tone gets low and its periods
    # long). The blast's first ring breaks that: a random tone a ring.
    rising = True
    landing = len(hz) - 1
    for i in range(1, len(hz)):
        step = hz[i] - hz[i - 1]
        period_ms = 1000 / track[i][1]
        steep = 10 + 0.8 * period_ms
        if rising and (step < -2 or step > steep):
            landing = i - 1
            break
        if rising and step < 0:
            rising = False
        elif not rising and (step > 1 or step < -steep):
            landing = i - 1
            break
    flown = hz[: landing + 1]
    # A period's pitch is the one at its middle; the blast came on average
    # half a period after its end, so the cow's last pitch is about one
    # period's change further on.
    last = track[landing][1]
    landing_hz = round(last + (last - track[landing - 1][1])) if landing > 0 else hz[landing]

    # The launch row: from the top, whose pitch the cow holds for a while,
    # the formulas' rise below it; for a cow that never got there, from the
    # first period, which it shares with a frame or two of the climb.
    first_hz = hz[0]
    if rising:
        launch_hz = first_hz
    else:
        launch_hz = sorted(flown)[-3] - top
        # The first period already climbs: at a low tone a few rows.
        climb = 0.7 * (1000 / track[0][1]) / FRAME_MS
        if abs(launch_hz - first_hz) > 3 + climb:
            print(f"flight_scan: the top puts the launch at {launch_hz} Hz, its first period at"
                  f" {first_hz} Hz", file=sys.stderr)
            return 1
    drop = landing_hz - launch_hz  # rows above the launch where it came down
    frames_range = range(0, apex_frame + 1) if rising else range(apex_frame, len(rise))
    landed = min(frames_range, key=lambda n: (abs(rise[n] - drop), n))
    frames = landed + 1
    back = next(n for n in range(apex_frame, len(rise)) if rise[n] <= 0)

    launch_row = MAX_Y + 5 - launch_hz
    # The flight's own delays, frame by frame.
    flight_ms = hidden = 0
    for n in range(frames):
        if launch_row - rise[n] < COW_HEIGHT - 1:
            flight_ms += 1 if hidden % HIDDEN_PER_MS == 0 else 0
            hidden += 1
        else:
            flight_ms += FRAME_MS
    print(f"launch_row {launch_row}")
    print(f"landing_row {MAX_Y + 5 - landing_hz}{' (rising)' if rising else ''}")
    print(f"frames {frames}")
    print(f"flight_ms {flight_ms}")
    print(f"back_frames {back}")
    print(f"sound_ms {(end - begin) * 1000 / RATE:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
