#!/usr/bin/env python3
"""median.py LABEL TARGET RUNS COMMAND...: one warm-up run of COMMAND, then RUNS timed runs;
prints the median wall time against TARGET seconds, with the CPU time of the runs, which tells
a slow program from a busy machine."""
import resource
import statistics
import subprocess
import sys
import time

label, target, runs, cmd = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)


def cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


times, cpus = [], []
for _ in range(runs):
    start, start_cpu = time.perf_counter(), cpu()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    times.append(time.perf_counter() - start)
    cpus.append(cpu() - start_cpu)
median = statistics.median(times)
verdict = "ok" if median < target else "SLOW"
print(f"{label:<38} median {median:6.3f} s  (min {min(times):.3f}, max {max(times):.3f}, "
      f"cpu median {statistics.median(cpus):.3f} s, {runs} runs)  target {target:g} s  {verdict}")
