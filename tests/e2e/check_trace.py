#!/usr/bin/env python3
"""Checks a trace of a game run: the scene order, the analytics labels in order, the
interstitial pacing and how the run ended. Exits 1 with every problem listed."""
import argparse
import json
import sys


def main():
    p = argparse.ArgumentParser()
    p.add_argument("trace")
    p.add_argument("--scenes", help="build indices loaded, in order, space separated")
    p.add_argument("--scenes-start", dest="scenes_start",
                   help="the first build indices loaded, in order, space separated")
    p.add_argument("--labels", help="analytics report labels in order, separated by |")
    p.add_argument("--interstitials-at", dest="ads",
                   help="ordinals of the loading scenes that ask for an interstitial")
    p.add_argument("--end-status", type=int, default=0)
    p.add_argument("--end-contains", default="")
    p.add_argument("--sounds", help="clips that must have played, space separated")
    p.add_argument("--sound-at", dest="sound_at", action="append", default=[],
                   help="CLIP@FROM-TO: the clip started between FROM and TO seconds")
    p.add_argument("--log-has", action="append", default=[],
                   help="TEXT@FROM-TO: a log line with TEXT between FROM and TO seconds")
    p.add_argument("--log-lacks", action="append", default=[], help="no log line with TEXT")
    p.add_argument("--guide-has", action="append", default=[],
                   help="an autoplay action that starts with TEXT")
    p.add_argument("--loop-after", dest="loop_after", action="append", default=[],
                   help="SCENE:ACTION:CLIP: after every autoplay action starting with ACTION in "
                        "scene SCENE, CLIP starts looping before the next action")
    p.add_argument("--press-sound", dest="press_sound", action="append", default=[],
                   help="ACTION: a sound starts in the frame the press of that autoplay action "
                        "reaches the game (the frame after the action)")
    p.add_argument("--deliveries", type=int, help="the number of deliveries")
    p.add_argument("--same-objects-at", dest="same_at", type=int,
                   help="a scene whose every visit has the same objects (and textures) alive")
    p.add_argument("--flat-memory", dest="flat_kb", type=int,
                   help="KB the resident memory may grow from the 10th delivery to the last")
    p.add_argument("--guide-at", dest="guide_at", action="append", default=[],
                   help="SCENE:VISITS:TEXT: the guide played an action with TEXT during exactly "
                        "these visits of SCENE (1-based, comma separated)")
    a = p.parse_args()

    events = []
    with open(a.trace) as f:
        for n, line in enumerate(f, 1):
            try:
                events.append(json.loads(line))
            except json.JSONDecodeError as e:
                sys.exit(f"{a.trace}:{n}: not JSON: {e}")
    problems = []
    last_t, last_frame = -1.0, -1
    for e in events:
        for key in ("t", "frame", "type"):
            if key not in e:
                problems.append(f"an event without {key}: {e}")
        if e.get("t", 0) < last_t or e.get("frame", 0) < last_frame:
            problems.append(f"time goes back at {e}")
        last_t, last_frame = e.get("t", last_t), e.get("frame", last_frame)

    scenes = [e["index"] for e in events if e["type"] == "scene"]
    if a.scenes is not None and scenes != [int(s) for s in a.scenes.split()]:
        problems.append(f"scenes {scenes}, expected {a.scenes.split()}")

    if a.scenes_start is not None:
        start = [int(x) for x in a.scenes_start.split()]
        if scenes[:len(start)] != start:
            problems.append(f"scenes {scenes} do not start with {start}")

    labels = [e["label"] for e in events if e["type"] == "report"]
    if a.labels is not None and labels != a.labels.split("|"):
        problems.append(f"labels {labels}, expected {a.labels.split('|')}")

    # Which loading scene (1st, 2nd, ...) each interstitial request came from; each must
    # be reported and, in this build's ads, cover the game and close again.
    loading, asked, reported = 0, [], 0
    shown = closed = 0
    for e in events:
        if e["type"] == "scene" and e["index"] == 1:
            loading += 1
        elif e["type"] == "ad" and e["call"] == "showInterstitial":
            asked.append(loading)
        elif e["type"] == "report-ad" and e["event"] == "Interstitial":
            reported += 1
        elif e["type"] == "interstitial-shown":
            shown += 1
        elif e["type"] == "interstitial-closed":
            closed += 1
    if a.ads is not None:
        want = [int(x) for x in a.ads.split()]
        if asked != want:
            problems.append(f"interstitials asked in loading scenes {asked}, expected {want}")
        if reported != len(want):
            problems.append(f"{reported} interstitial reports for {len(want)} requests")
        if shown != len(want) or closed != len(want):
            problems.append(f"interstitials shown {shown} and closed {closed}, expected {len(want)}")

    if a.sounds:
        played = {e["clip"] for e in events if e["type"] == "sound-play"}
        for clip in a.sounds.split():
            if clip not in played:
                problems.append(f"sound {clip} never played")

    for want in a.sound_at:
        clip, span = want.rsplit("@", 1)
        lo, hi = (float(x) for x in span.split("-"))
        at = [e["t"] for e in events if e["type"] == "sound-play" and e["clip"] == clip]
        if not any(lo <= t <= hi for t in at):
            problems.append(f"sound {clip} not started between {lo} and {hi} s (started at {at})")

    logs = [e for e in events if e["type"] == "log"]
    for want in a.log_has:
        text, span = want.rsplit("@", 1)
        lo, hi = (float(x) for x in span.split("-"))
        at = [e["t"] for e in logs if text in e["text"]]
        if not any(lo <= t <= hi for t in at):
            problems.append(f"no log line \"{text}\" between {lo} and {hi} s (seen at {at})")
    for text in a.log_lacks:
        if any(text in e["text"] for e in logs):
            problems.append(f"a log line \"{text}\"")

    for want in a.loop_after:
        scene, action, clip = want.split(":", 2)
        current, waiting, seen = None, None, 0
        for e in events:
            if e["type"] == "scene":
                current = e["index"]
            elif e["type"] == "guide":
                if waiting is not None:
                    problems.append(f"no loop {clip} after \"{waiting}\" in scene {scene}")
                waiting = None
                if current == int(scene) and e["action"].startswith(action):
                    waiting, seen = e["action"], seen + 1
            elif (e["type"] == "sound-play" and waiting is not None and e["clip"] == clip and
                  e["loop"]):
                waiting = None
        if waiting is not None:
            problems.append(f"no loop {clip} after \"{waiting}\" in scene {scene}")
        if not seen:
            problems.append(f"no autoplay action \"{action}...\" in scene {scene}")

    for want in a.press_sound:
        frames = [e["frame"] + 1 for e in events
                  if e["type"] == "guide" and e["action"].startswith(want)]
        sounded = {e["frame"] for e in events if e["type"] == "sound-play"}
        if not frames:
            problems.append(f"no autoplay action \"{want}...\"")
        for frame in frames:
            if frame not in sounded:
                problems.append(f"no sound in frame {frame}, the press of \"{want}\"")

    actions = [e["action"] for e in events if e["type"] == "guide"]
    for want in a.guide_has:
        if not any(action.startswith(want) for action in actions):
            problems.append(f"no autoplay action \"{want}...\"")
    deliveries = [e for e in events if e["type"] == "delivery"]
    if a.deliveries is not None and len(deliveries) != a.deliveries:
        problems.append(f"{len(deliveries)} deliveries, expected {a.deliveries}")

    # Whatever an earlier loop left alive shows as a larger count at the next visit.
    if a.same_at is not None:
        visits = [e for e in events if e["type"] == "scene" and e["index"] == a.same_at]
        for key in ("objects", "live", "textures"):
            counts = [e[key] for e in visits if key in e]
            if len(set(counts)) > 1:
                problems.append(f"{key} alive at the visits of scene {a.same_at}: {counts}")
        if len(visits) < 2:
            problems.append(f"scene {a.same_at} visited {len(visits)} times")

    if a.flat_kb is not None:
        memory = [e["memoryKb"] for e in deliveries if "memoryKb" in e]
        if len(memory) < 11:
            problems.append(f"memory known at {len(memory)} deliveries, too few to judge")
        elif memory[-1] - memory[9] > a.flat_kb:
            problems.append(f"memory grew by {memory[-1] - memory[9]} KB from the 10th delivery "
                            f"to the last ({memory[9]} to {memory[-1]} KB), more than {a.flat_kb}")

    for want in a.guide_at:
        scene, visits, text = want.split(":", 2)
        visit, during = 0, set()
        for e in events:
            if e["type"] == "scene":
                visit += e["index"] == int(scene)
                current = e["index"]
            elif e["type"] == "guide" and text in e["action"] and current == int(scene):
                during.add(visit)
        expected = {int(v) for v in visits.split(",") if v}
        if during != expected:
            problems.append(f"guide \"{text}\" in visits {sorted(during)} of scene {scene}, "
                            f"expected {sorted(expected)}")

    ends = [e for e in events if e["type"] == "end"]
    if len(ends) != 1:
        problems.append(f"{len(ends)} end events")
    else:
        end = ends[0]
        if end["status"] != a.end_status or a.end_contains not in end["message"]:
            problems.append(f"ended with {end['status']} \"{end['message']}\", expected "
                            f"{a.end_status} and \"{a.end_contains}\"")
    # Every error line is a fault, whatever the run's status says.
    errors = [e["text"] for e in events if e["type"] == "log" and e["level"] == "error"]
    if errors:
        problems.append(f"error lines in the log: {errors[:5]}")

    if problems:
        print("\n".join(problems))
        sys.exit(1)
    print(f"ok: {len(events)} events, scenes {scenes}")


main()
