#!/usr/bin/env python3
"""Packs assembled modules into a library file that klink searches.

    pack_library.py LIBRARY MODULE...

Each MODULE is the base name of an assembled module (MODULE.obj, MODULE.int
and MODULE.cde). The library starts with an index, one line per global or
entry name of a member, "NAME T OFFSET", where OFFSET is the byte at which
the member's text starts; the index ends with the entry "END T 0". Each
member is its object file, then its initialisation file, then its code file.
"""
import sys


def fail(text):
    sys.stderr.write('pack_library: %s\n' % text)
    sys.exit(1)


def read_part(path):
    try:
        with open(path, 'rb') as f:
            text = f.read()
    except OSError as error:
        fail('cannot read %s: %s' % (path, error.strerror))
    lines = text.split(b'\n')
    # klink copies a member's file up to its "$m.o,l" line and one line more;
    # a file without that ending would run into the next one.
    ends = [i for i, line in enumerate(lines) if line.startswith(b'$m.o,l')]
    if not ends or ends[0] + 1 >= len(lines) or not text.endswith(b'\n'):
        fail('%s is not a complete assembled file' % path)
    if any(line.startswith(b'$z') for line in lines):
        fail('%s is marked as failed' % path)
    return text


def exported_names(object_text):
    names = []
    for line in object_text.split(b'\n'):
        if line.startswith(b'$d.g') or line.startswith(b'$d.e'):
            names.extend(line[4:].split())
    return names


def index_text(members, width):
    """The index for members at their offsets, each offset WIDTH digits."""
    lines, offset = [], index_length(members, width)
    for text, names in members:
        lines.extend(b'%s T %0*d\n' % (name, width, offset) for name in names)
        offset += len(text)
    return b''.join(lines) + b'END T 0\n', offset


def index_length(members, width):
    return sum(len(name) + len(b' T \n') + width for _, names in members for name in names) + len(b'END T 0\n')


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    library, modules = argv[1], argv[2:]
    members, seen = [], {}
    for module in modules:
        parts = [read_part(module + extension) for extension in ('.obj', '.int', '.cde')]
        names = exported_names(parts[0])
        if not names:
            sys.stderr.write('pack_library: warning: %s declares no global or entry name; '
                             'klink can never take it from the library\n' % module)
        for name in names:
            if name in seen:
                sys.stderr.write('pack_library: warning: %s is declared by %s and %s; '
                                 'klink takes the first\n' % (name.decode(), seen[name], module))
            seen.setdefault(name, module)
        members.append((b''.join(parts), names))
    # Offsets have six digits, or more once the library outgrows them, so
    # the index's length is known before the offsets are.
    width = 6
    index, end = index_text(members, width)
    while len(str(end)) > width:
        width = len(str(end))
        index, end = index_text(members, width)
    with open(library, 'wb') as f:
        f.write(index + b''.join(text for text, _ in members))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
