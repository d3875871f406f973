#!/usr/bin/env python3
"""tools/balance on two levels with a few seeds, spread over this machine and a stand-in remote host:
every run's summary is kept, and the report's numbers and flags are those of the summaries."""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GAME = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release", "app", "game")
BALANCE = os.path.join(ROOT, "tools", "balance")


def balance(*args):
    return subprocess.run([BALANCE, "--game", GAME] + list(args), capture_output=True, text=True)


class BalanceReport(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.out = os.path.join(cls.tmp.name, "report")
        cls.thresholds = {"win_rate": {"too_easy_above": 0.5, "too_hard_below": 0.25},
                          "seconds_to_win": {"too_hard_above": 4}, "damage_taken": {"too_easy_below": 1}}
        settings = os.path.join(cls.tmp.name, "thresholds.json")
        with open(settings, "w") as f:
            json.dump({"thresholds": cls.thresholds}, f)
        cls.played = balance("--levels", "0,1", "--seeds", "3", "--first-seed", "5", "--out", cls.out,
                          "--settings", settings, "--hosts", "1/:,1/stand-in", "--ssh",
                          os.path.join(ROOT, "tests", "tools", "fake_ssh"), "--remote-dir", ROOT)
        with open(os.path.join(cls.out, "report.json")) as f:
            cls.report = json.load(f)
        with open(os.path.join(cls.out, "report.html")) as f:
            cls.html = f.read()

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def summaries(self, level):
        out = []
        for seed in (5, 6, 7):
            with open(os.path.join(self.out, "runs", "level%d_seed%d.json" % (level, seed))) as f:
                s = json.load(f)
            self.assertEqual((s["level"], s["seed"]), (level, seed))
            out.append(s)
        return out

    def test_every_run_played_its_level_and_seed_and_the_progress_went_to_the_terminal(self):
        self.assertEqual(self.played.returncode, 0, self.played.stderr)
        self.assertEqual(self.played.stdout.count("] level "), 6, self.played.stdout)
        self.assertIn("on stand-in", self.played.stdout)
        self.assertIn("on this machine", self.played.stdout)
        for level in (0, 1):
            self.assertEqual(len(self.summaries(level)), 3)

    def test_the_numbers_and_flags_are_those_of_the_summaries(self):
        self.assertEqual([n["level"] for n in self.report["levels"]], [0, 1])
        for numbers in self.report["levels"]:
            attempts = [s["levels"][-1] for s in self.summaries(numbers["level"])]
            won = [a for a in attempts if a["result"] == "won"]
            self.assertEqual(numbers["runs"], 3)
            self.assertEqual(numbers["wins"], len(won))
            self.assertAlmostEqual(numbers["win_rate"], len(won) / 3)
            times = [a["seconds"] for a in won]
            damage = [a["damage_taken"] for a in attempts]
            kills = [a["kills"] for a in attempts]
            self.assertEqual(sorted(numbers["values"]["seconds_to_win"]), sorted(times))
            if times:
                self.assertAlmostEqual(numbers["stats"]["seconds_to_win"]["median"], statistics.median(times))
            self.assertAlmostEqual(numbers["stats"]["damage_taken"]["median"], statistics.median(damage))
            self.assertAlmostEqual(numbers["stats"]["kills"]["mean"], statistics.fmean(kills))
            # Each threshold the numbers pass is a flag, and no other.
            expected = set()
            measured = {"win_rate": len(won) / 3, "damage_taken": statistics.median(damage)}
            if times:
                measured["seconds_to_win"] = statistics.median(times)
            for key, bounds in self.thresholds.items():
                for bound, limit in bounds.items():
                    if key in measured and (measured[key] > limit if bound.endswith("above") else measured[key] < limit):
                        expected.add((bound.rsplit("_", 1)[0].replace("_", " "), key))
            self.assertEqual({(f["verdict"], f["metric"]) for f in numbers["flags"]}, expected)
            # The page shows the same: the row's numbers, its flags, a plot per measure.
            row = 'data-level="%d" data-runs="3" data-wins="%d"' % (numbers["level"], len(won))
            self.assertIn(row, self.html)
            self.assertIn(("<tr class=\"flagged\" " if expected else "<tr class=\"\" ") + row, self.html)
            if times:
                self.assertIn("<td>%.1f</td>" % statistics.median(times), self.html)
        self.assertEqual(self.html.count("<svg"), 4)

    def test_a_whole_mission_run_counts_each_levels_attempts(self):
        out = os.path.join(self.tmp.name, "mission")
        r = balance("--mission", "--seeds", "1", "--first-seed", "3", "--out", out)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(out, "runs", "mission_seed3.json")) as f:
            summary = json.load(f)
        with open(os.path.join(out, "report.json")) as f:
            report = json.load(f)
        self.assertTrue(report["mission"])
        self.assertEqual([n["level"] for n in report["levels"]], sorted({a["level"] for a in summary["levels"]}))
        for numbers in report["levels"]:
            attempts = [a for a in summary["levels"] if a["level"] == numbers["level"]]
            self.assertEqual(numbers["runs"], len(attempts))
            self.assertEqual(numbers["wins"], sum(a["result"] == "won" for a in attempts))

    def test_bad_requests_are_refused_with_a_message(self):
        for args, message in [(["--levels", "99"], "the mission has "),
                              (["--levels", "one"], "--levels takes level numbers"),
                              (["--seeds", "0"], "--seeds needs at least 1"),
                              (["--hosts", "0/:"], "at least 1 run at a time")]:
            r = balance("--out", os.path.join(self.tmp.name, "refused"), *args)
            self.assertEqual(r.returncode, 2, args)
            self.assertIn(message, r.stderr)
        failing = balance("--game", "/bin/false", "--levels", "0", "--seeds", "1",
                          "--out", os.path.join(self.tmp.name, "failing"))
        self.assertEqual(failing.returncode, 2)
        self.assertIn("without a summary", failing.stderr)


if __name__ == "__main__":
    unittest.main()
