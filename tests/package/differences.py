"""Where two builds of a file differ, in terms a reader can act on: the first offset that
differs (as cmp gives it), then, for a Debian package, which archive member and which
entry in it, and for a Windows executable, which header field or section."""
import io
import struct
import tarfile

MAX_LINES = 12  # differences listed per file; the first ones say enough


def first_difference(a, b):
    """The offset of the first byte that differs, or None when `a` and `b` are equal."""
    if a == b:
        return None
    return next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))


def describe(a, b, parts):
    """Lines saying how the bytes `a` and `b` differ; `parts` names the differences
    inside them (deb_differences, exe_differences)."""
    offset = first_difference(a, b)
    if offset is None:
        return []
    lines = [f"sizes {len(a)} and {len(b)} bytes; first difference at byte {offset} (offset {offset:#x})"]
    try:
        lines += parts(a, b)
    except (ValueError, struct.error, tarfile.TarError, EOFError, OSError) as error:
        lines.append(f"(cannot read further: {error})")
    return lines[:MAX_LINES + 1]


def ar_members(data):
    """The members of an ar archive (a .deb): name -> (header fields, contents)."""
    if data[:8] != b"!<arch>\n":
        raise ValueError("not an ar archive")
    members, position = {}, 8
    while position + 60 <= len(data):
        header = data[position:position + 60]
        name = header[:16].decode().strip().rstrip("/")
        size = int(header[48:58])
        fields = {"mtime": header[16:28].decode().strip(), "uid": header[28:34].decode().strip(),
                  "gid": header[34:40].decode().strip(), "mode": header[40:48].decode().strip()}
        members[name] = (fields, data[position + 60:position + 60 + size])
        position += 60 + size + size % 2
    return members


def tar_entries(data):
    """The entries of a (compressed) tar archive, in order: name -> what a package
    records of each, its contents among it."""
    entries = {}
    with tarfile.open(fileobj=io.BytesIO(data)) as archive:
        for info in archive:
            contents = archive.extractfile(info).read() if info.isfile() else None
            entries[info.name] = {"mode": oct(info.mode), "uid": info.uid, "gid": info.gid, "owner": info.uname,
                                  "group": info.gname, "mtime": info.mtime, "link": info.linkname,
                                  "contents": contents}
    return entries


def field_changes(a, b):
    """"name a -> b" for each field that differs between two dictionaries; of contents,
    their sizes and the first offset that differs."""
    def change(key):
        x, y = a.get(key), b.get(key)
        if isinstance(x, bytes) and isinstance(y, bytes):
            return f"{key} differ from byte {first_difference(x, y)} (sizes {len(x)} and {len(y)})"
        return f"{key} {x!r} -> {y!r}"
    return ", ".join(change(key) for key in sorted(a.keys() | b.keys()) if a.get(key) != b.get(key))


def keyed_differences(a, b, what):
    """The keys only one side has, and for common keys the fields that differ."""
    lines = [f"{what} {key}: only in the {side}" for side, keys in (("first", a.keys() - b.keys()),
                                                                     ("second", b.keys() - a.keys()))
             for key in sorted(keys)]
    lines += [f"{what} {key}: {field_changes(a[key], b[key])}" for key in a if key in b and a[key] != b[key]]
    if not lines and list(a) != list(b):
        lines.append(f"{what}s in another order")
    return lines


def deb_differences(a, b):
    members_a, members_b = ar_members(a), ar_members(b)
    flat = lambda members: {name: {**fields, "contents": contents}  # noqa: E731
                            for name, (fields, contents) in members.items()}
    lines = keyed_differences(flat(members_a), flat(members_b), "member")
    for name in members_a.keys() & members_b.keys():
        contents_a, contents_b = members_a[name][1], members_b[name][1]
        if ".tar" in name and contents_a != contents_b:
            entries = keyed_differences(tar_entries(contents_a), tar_entries(contents_b), f"{name} entry")
            lines += entries or [f"{name}: the same entries, compressed differently"]
    return lines


def pe_regions(data):
    """(start, end, name) of the parts of a PE file that a build could change."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    table = optional + optional_size
    regions = [(pe + 8, pe + 12, "the COFF header's TimeDateStamp"),
               (optional + 64, optional + 68, "the optional header's CheckSum")]
    for index in range(sections):
        name, raw_size, raw_start = struct.unpack_from("<8s8xII", data, table + 40 * index)
        name = name.rstrip(b"\0").decode(errors="replace")
        regions.append((raw_start, raw_start + raw_size, f"section {name}"))
    regions.append((0, table + 40 * sections, "the headers"))
    return regions


def exe_differences(a, b):
    regions = pe_regions(a)
    differing = [i for i, (x, y) in enumerate(zip(a, b)) if x != y]
    named = {}
    for offset in differing:
        name = next((name for start, end, name in regions if start <= offset < end), "past the last section")
        named[name] = named.get(name, 0) + 1
    return [f"{count} bytes differ in {name}" for name, count in named.items()]
