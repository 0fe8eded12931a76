"""Lists the tones in a raw mono float32 recording (SDL's disk audio driver):
start and length of every run of non-silent samples, in samples and ms."""
import array
import sys


def runs(path, rate=48000, gap=2):
    samples = array.array("f")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    found = []
    start = None
    last = None
    quiet = 0
    for i, v in enumerate(samples):
        if v != 0.0:
            if start is None:
                start = i
            last = i
            quiet = 0
        elif start is not None:
            quiet += 1
            # a zero crossing inside a tone is not an end
            if quiet > gap:
                found.append((start, last - start + 1))
                start = None
    if start is not None:
        found.append((start, last - start + 1))
    return found


def main():
    rate = int(sys.argv[2]) if len(sys.argv) > 2 else 48000
    previous_end = None
    for start, length in runs(sys.argv[1], rate):
        gap = "" if previous_end is None else " gap %d samples (%.2f ms)" % (start - previous_end, (start - previous_end) * 1000 / rate)
        print("tone at %d: %d samples (%.3f ms)%s" % (start, length, length * 1000 / rate, gap))
        previous_end = start + length


if __name__ == "__main__":
    main()
