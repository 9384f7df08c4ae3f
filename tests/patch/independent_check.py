#!/usr/bin/env python3
"""cartolux-rom patch checked from outside, as a user would: appliers and makers of the three
formats written here on their own, so patches the tool makes must apply with them to exactly
MODIFIED and patches they make must apply with the tool to exactly their targets.

Usage: independent_check.py CARTOLUX_ROM [FIXTURE_FOLDER]"""
import hashlib
import os
import random
import subprocess
import sys
import tempfile
import zlib

TOOL = sys.argv[1]
FIXTURES = sys.argv[2] if len(sys.argv) > 2 else ""
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


# The numbers of BPS and UPS: seven bits a byte, the top bit ends, each byte beyond the first
# counts from where the shorter numbers stop.
def read_number(data, at):
    value, shift = 0, 1
    while True:
        byte = data[at]
        at += 1
        value += (byte & 0x7F) * shift
        if byte & 0x80:
            return value, at
        shift <<= 7
        value += shift


def number(value):
    out = bytearray()
    while True:
        low = value & 0x7F
        value >>= 7
        if value == 0:
            out.append(0x80 | low)
            return bytes(out)
        out.append(low)
        value -= 1


def le32(value):
    return value.to_bytes(4, "little")


def ips_apply(patch, source):
    assert patch[:5] == b"PATCH"
    out = bytearray(source)
    at = 5
    while patch[at:at + 3] != b"EOF":
        offset = int.from_bytes(patch[at:at + 3], "big")
        size = int.from_bytes(patch[at + 3:at + 5], "big")
        at += 5
        if size == 0:
            count = int.from_bytes(patch[at:at + 2], "big")
            chunk = patch[at + 2:at + 3] * count
            at += 3
        else:
            chunk = patch[at:at + size]
            at += size
        if offset + len(chunk) > len(out):
            out.extend(b"\0" * (offset + len(chunk) - len(out)))
        out[offset:offset + len(chunk)] = chunk
    at += 3
    if len(patch) - at == 3:
        del out[int.from_bytes(patch[at:at + 3], "big"):]
    return bytes(out)


def bps_apply(patch, source):
    assert patch[:4] == b"BPS1"
    assert zlib.crc32(patch[:-4]) == int.from_bytes(patch[-4:], "little")
    source_size, at = read_number(patch, 4)
    target_size, at = read_number(patch, at)
    metadata, at = read_number(patch, at)
    at += metadata
    assert source_size == len(source)
    assert zlib.crc32(source) == int.from_bytes(patch[-12:-8], "little")
    out = bytearray()
    source_relative = target_relative = 0
    end = len(patch) - 12
    while at < end:
        data, at = read_number(patch, at)
        kind, length = data & 3, (data >> 2) + 1
        if kind == 0:
            out += source[len(out):len(out) + length]
        elif kind == 1:
            out += patch[at:at + length]
            at += length
        else:
            data, at = read_number(patch, at)
            delta = -(data >> 1) if data & 1 else data >> 1
            if kind == 2:
                source_relative += delta
                out += source[source_relative:source_relative + length]
                source_relative += length
            else:
                target_relative += delta
                for _ in range(length):
                    out.append(out[target_relative])
                    target_relative += 1
    assert len(out) == target_size
    assert zlib.crc32(out) == int.from_bytes(patch[-8:-4], "little")
    return bytes(out)


def ups_apply(patch, source):
    assert patch[:4] == b"UPS1"
    assert zlib.crc32(patch[:-4]) == int.from_bytes(patch[-4:], "little")
    source_size, at = read_number(patch, 4)
    target_size, at = read_number(patch, at)
    assert source_size == len(source)
    span = max(source_size, target_size)
    out = bytearray(source[:target_size].ljust(span, b"\0"))
    place = 0
    while at < len(patch) - 12:
        skip, at = read_number(patch, at)
        place += skip
        while patch[at] != 0:
            out[place] ^= patch[at]
            place += 1
            at += 1
        at += 1
        place += 1
    out = bytes(out[:target_size])
    assert zlib.crc32(out) == int.from_bytes(patch[-8:-4], "little")
    return out


APPLIERS = {"ips": ips_apply, "bps": bps_apply, "ups": ups_apply}


def ips_make(source, target):
    out = bytearray(b"PATCH")
    i = 0
    while i < len(target):
        if i < len(source) and source[i] == target[i]:
            i += 1
            continue
        start = i
        while i < len(target) and i - start < 0xFFFF and (i >= len(source) or source[i] != target[i]):
            i += 1
        if start == 0x454F46:
            start -= 1
        chunk = target[start:i]
        if len(set(chunk)) == 1 and len(chunk) > 3:
            out += start.to_bytes(3, "big") + b"\0\0" + len(chunk).to_bytes(2, "big") + chunk[:1]
        else:
            out += start.to_bytes(3, "big") + len(chunk).to_bytes(2, "big") + chunk
    out += b"EOF"
    if len(target) < len(source):
        out += len(target).to_bytes(3, "big")
    return bytes(out)


def bps_make(source, target):
    """All four actions, with metadata: reads in place, copies of 32 bytes found anywhere in
    the source, runs as overlapping copies of the byte before, the rest read from the patch."""
    out = bytearray(b"BPS1" + number(len(source)) + number(len(target)))
    metadata = b"<made by the independent check/>"
    out += number(len(metadata)) + metadata
    source_relative = target_relative = 0
    literal = bytearray()

    def action(kind, length):
        out.extend(number((length - 1) << 2 | kind))

    def offset(delta):
        out.extend(number(abs(delta) << 1 | (1 if delta < 0 else 0)))

    def flush():
        if literal:
            action(1, len(literal))
            out.extend(literal)
            literal.clear()

    i = 0
    while i < len(target):
        same = 0
        while i + same < min(len(source), len(target)) and source[i + same] == target[i + same]:
            same += 1
        if same >= 4:
            flush()
            action(0, same)
            i += same
            continue
        run = 0
        while i > 0 and i + run < len(target) and target[i + run] == target[i - 1]:
            run += 1
        if run >= 8:
            flush()
            action(3, run)
            offset(i - 1 - target_relative)
            target_relative = i - 1 + run
            i += run
            continue
        found = source.find(target[i:i + 32]) if i + 32 <= len(target) else -1
        if found >= 0:
            length = 32
            while i + length < len(target) and found + length < len(source) and \
                    source[found + length] == target[i + length]:
                length += 1
            flush()
            action(2, length)
            offset(found - source_relative)
            source_relative = found + length
            i += length
            continue
        literal.append(target[i])
        i += 1
    flush()
    out += le32(zlib.crc32(source)) + le32(zlib.crc32(target))
    out += le32(zlib.crc32(out))
    return bytes(out)


def ups_make(source, target):
    out = bytearray(b"UPS1" + number(len(source)) + number(len(target)))
    span = max(len(source), len(target))
    a = source.ljust(span, b"\0")
    b = target.ljust(span, b"\0")
    i = last = 0
    while i < span:
        if a[i] == b[i]:
            i += 1
            continue
        out += number(i - last)
        while i < span and a[i] != b[i]:
            out.append(a[i] ^ b[i])
            i += 1
        out.append(0)
        i += 1
        last = i
    out += le32(zlib.crc32(source)) + le32(zlib.crc32(target))
    out += le32(zlib.crc32(out))
    return bytes(out)


MAKERS = {"ips": ips_make, "bps": bps_make, "ups": ups_make}


def tool(*arguments):
    return subprocess.run([TOOL, "patch", *arguments], capture_output=True, text=True)


def entries(folder):
    return sorted(os.listdir(folder))


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def digest(path):
    return hashlib.sha1(read(path)).hexdigest()


def generated_pairs():
    noise = random.Random(20261220)
    rom = bytes(noise.getrandbits(8) for _ in range(128 * 1024)) + b"\xff" * (128 * 1024)
    edited = bytearray(rom)
    for _ in range(200):
        edited[noise.randrange(len(rom))] = noise.getrandbits(8)
    edited[0x30000:0x30000 + 4096] = rom[0x1000:0x1000 + 4096]  # a block copied from elsewhere
    edited[0x38000:0x38000 + 300] = b"\x5a" * 300                # a run
    yield "generated edit", rom, bytes(edited)
    yield "generated longer", rom, rom + bytes(noise.getrandbits(8) for _ in range(5000))
    yield "generated shorter", rom, rom[:100000]


def fixture_pairs():
    names = [("GreenSpace.sfc", "GreenSpace_745aab2.sfc"),
             ("MonsterFarmJump.sfc", "MonsterFarmJump_f759907.sfc"),
             ("HelloWorld.sfc", "Axel-F.sfc")]
    if not FIXTURES or not os.path.isdir(FIXTURES):
        print("skipped the real ROM pairs: ../shared/fixtures/roms is not beside this checkout")
        return
    for a, b in names:
        yield a + " to " + b, read(os.path.join(FIXTURES, a)), read(os.path.join(FIXTURES, b))


def round_trips(folder):
    for name, original, modified in list(generated_pairs()) + list(fixture_pairs()):
        write(os.path.join(folder, "a.sfc"), original)
        write(os.path.join(folder, "b.sfc"), modified)
        for fmt in ("bps", "ips", "ups"):
            made = os.path.join(folder, "made." + fmt)
            run = tool("create", "--format", fmt, "-o", made,
                       os.path.join(folder, "a.sfc"), os.path.join(folder, "b.sfc"))
            check(run.returncode == 0, f"{name} {fmt}: create exits 0 ({run.stderr.strip()})")
            if run.returncode == 0:
                check(APPLIERS[fmt](read(made), original) == modified,
                      f"{name} {fmt}: the tool's patch applies here to exactly MODIFIED")
                os.remove(made)
            theirs = os.path.join(folder, "theirs." + fmt)
            write(theirs, MAKERS[fmt](original, modified))
            check(APPLIERS[fmt](read(theirs), original) == modified, f"{name} {fmt}: own maker")
            out = os.path.join(folder, "out.sfc")
            run = tool("apply", "-o", out, theirs, os.path.join(folder, "a.sfc"))
            check(run.returncode == 0, f"{name} {fmt}: apply exits 0 ({run.stderr.strip()})")
            check(os.path.exists(out) and read(out) == modified,
                  f"{name} {fmt}: a patch made here applies with the tool to exactly its target")
            for path in (out, theirs):
                if os.path.exists(path):
                    os.remove(path)
        check(read(os.path.join(folder, "a.sfc")) == original and
              read(os.path.join(folder, "b.sfc")) == modified, f"{name}: inputs unchanged")


def scattered_changes(folder):
    noise = random.Random(7)
    rom = noise.randbytes(4 << 20)
    changed = bytearray(rom)
    for _ in range(100):
        changed[noise.randrange(len(rom))] ^= 0xA5
    write(os.path.join(folder, "big.sfc"), rom)
    write(os.path.join(folder, "big v2.sfc"), changed)
    run = tool("create", os.path.join(folder, "big.sfc"), os.path.join(folder, "big v2.sfc"))
    patch = os.path.join(folder, "big v2.bps")  # the default name, beside MODIFIED
    check(run.returncode == 0 and os.path.exists(patch), "create writes MODIFIED's name .bps")
    if os.path.exists(patch):
        size = os.path.getsize(patch)
        print(f"BPS of 100 changed bytes in 4 MiB: {size} bytes")
        check(size < 2048, f"the BPS of 100 changed bytes in 4 MiB is under 2 KiB ({size})")
        check(bps_apply(read(patch), rom) == bytes(changed), "and it applies here")
    for name in ("big.sfc", "big v2.sfc", "big v2.bps"):
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))


def refusals(folder):
    rom = random.Random(3).randbytes(65536)
    target = rom[:1000] + b"changed" + rom[1007:]
    roms = os.path.join(folder, "roms")
    os.mkdir(roms)
    write(os.path.join(roms, "game.sfc"), rom)
    write(os.path.join(folder, "fix.bps"), bps_make(rom, target))

    # The default name: the patch's name with the ROM's extension, in the ROM's folder.
    run = tool("apply", os.path.join(folder, "fix.bps"), os.path.join(roms, "game.sfc"))
    check(run.returncode == 0 and read(os.path.join(roms, "fix.sfc")) == target,
          "apply writes the patch's name with the ROM's extension in the ROM's folder")
    check("BPS: source and target CRC32 match" in run.stdout, "apply says what it checked")
    # Never replaced.
    write(os.path.join(roms, "fix.sfc"), b"mine")
    run = tool("apply", os.path.join(folder, "fix.bps"), os.path.join(roms, "game.sfc"))
    check(run.returncode == 1 and read(os.path.join(roms, "fix.sfc")) == b"mine",
          "an existing OUT is never replaced (exit 1)")
    check("already exists" in run.stderr, "and the message says so")

    wrong = bytearray(rom)
    wrong[5] ^= 1
    write(os.path.join(roms, "wrong.sfc"), bytes(wrong))
    hostile = {
        "wrong source": (bps_make(rom, target), "wrong.sfc"),
        "bad magic": (b"BPS2" + bps_make(rom, target)[4:], "game.sfc"),
        "truncated BPS": (bps_make(rom, target)[:-5], "game.sfc"),
        "truncated IPS": (ips_make(rom, target)[:-4], "game.sfc"),
        "wrong patch CRC": (bps_make(rom, target)[:-1] + b"\0", "game.sfc"),
    }
    # A source copy out of range and a huge target, each with its checksums right.
    body = b"BPS1" + number(len(rom)) + number(len(rom)) + number(0) + \
        number((len(rom) - 1) << 2 | 2) + number(10 << 1)
    body += le32(zlib.crc32(rom)) + le32(zlib.crc32(rom))
    hostile["copy out of range"] = (body + le32(zlib.crc32(body)), "game.sfc")
    body = b"UPS1" + number(len(rom)) + number(1 << 40)
    body += le32(zlib.crc32(rom)) + le32(0)
    hostile["huge target"] = (body + le32(zlib.crc32(body)), "game.sfc")
    for name, (patch, rom_name) in hostile.items():
        patch_path = os.path.join(folder, "hostile patch.bps")
        write(patch_path, patch)
        before = entries(folder), entries(roms)
        out = os.path.join(roms, "out.sfc")
        run = tool("apply", "-o", out, patch_path, os.path.join(roms, rom_name))
        check(run.returncode == 1, f"{name}: exit 1 ({run.returncode})")
        named = "hostile patch.bps" in run.stderr
        check(named and run.stderr.startswith("cartolux-rom: "),
              f"{name}: the message names the patch ({run.stderr.strip()})")
        check((entries(folder), entries(roms)) == before, f"{name}: nothing left behind")
    check(read(os.path.join(roms, "game.sfc")) == rom, "the ROM is unchanged")


def bad_arguments():
    for arguments in (["apply"], ["apply", "a"], ["create", "--format=xyz", "a", "b"],
                      ["frobnicate"], ["apply", "-o"]):
        run = tool(*arguments)
        check(run.returncode == 2, f"{arguments}: exit 2")
        lines = run.stderr.splitlines()
        check(len(lines) == 2 and lines[0].startswith("cartolux-rom: ") and
              lines[1] == "Try 'cartolux-rom --help' for more information.",
              f"{arguments}: a one-line usage error ({run.stderr!r})")


def copier_header(folder):
    if not FIXTURES or not os.path.isdir(FIXTURES):
        print("skipped the copier header case: no real ROMs beside this checkout")
        return
    data = read(os.path.join(FIXTURES, "bsnesdemo_v1.sfc"))
    headered = read(os.path.join(FIXTURES, "bsnesdemo_v1.smc"))
    check(headered[512:] == data, "bsnesdemo_v1.smc is bsnesdemo_v1.sfc behind a copier header")
    target = data[:0x2000] + b"translated" + data[0x200a:]
    for fmt in ("bps", "ups"):
        write(os.path.join(folder, "t." + fmt), MAKERS[fmt](data, target))
        out = os.path.join(folder, "t.smc")
        run = tool("apply", os.path.join(folder, "t." + fmt), os.path.join(FIXTURES, "bsnesdemo_v1.smc"),
                   "-o", out)
        check(run.returncode == 0 and read(out) == headered[:512] + target,
              f"{fmt}: a patch of the headerless data keeps the copier header ({run.stderr.strip()})")
        os.remove(out)
    # IPS carries no checksum: it goes to the file as it is, header and all, and says so.
    headered_target = headered[:0x2200] + b"translated" + headered[0x220a:]
    write(os.path.join(folder, "t.ips"), ips_make(headered, headered_target))
    out = os.path.join(folder, "t.smc")
    run = tool("apply", "-o", out, os.path.join(folder, "t.ips"),
               os.path.join(FIXTURES, "bsnesdemo_v1.smc"))
    check(run.returncode == 0 and read(out) == headered_target,
          f"ips: applied to the headered file as it is ({run.stderr.strip()})")
    check("512-byte copier header" in run.stdout, f"ips: the message names the copier header ({run.stdout.strip()})")
    os.remove(out)
    made = os.path.join(folder, "made.ips")
    write(os.path.join(folder, "b.smc"), headered_target)
    run = tool("create", "--format", "ips", "-o", made, os.path.join(FIXTURES, "bsnesdemo_v1.smc"),
               os.path.join(folder, "b.smc"))
    check(run.returncode == 0, f"ips: create on a headered ROM ({run.stderr.strip()})")
    run = tool("apply", "-o", out, made, os.path.join(FIXTURES, "bsnesdemo_v1.smc"))
    check(run.returncode == 0 and read(out) == headered_target,
          "ips: create then apply round-trips on a headered ROM")
    for path in (out, made, os.path.join(folder, "b.smc"), os.path.join(folder, "t.ips")):
        os.remove(path)


with tempfile.TemporaryDirectory() as work:
    round_trips(work)
    scattered_changes(work)
    refusals(work)
    copier_header(work)
    bad_arguments()

print(f"{len(failures)} failed")
sys.exit(1 if failures else 0)
