#!/usr/bin/env python3
"""Checks C++ sources for the two ways a tool can open itself to its input:
running a command processor (system, popen, wordexp, an exec or spawn of a
shell) and making temporary files by name (tmpnam, tempnam, mktemp,
tmpfile) in place of mkstemp. Comments do not count; calls hidden in string
literals do not count either, but a literal naming a shell does.

    check_sources.py DIR...   prints one line per fault, exits 1 if any
"""
import pathlib
import re
import sys

CALLS = [
    (re.compile(r'(?<![\w.>])(?:std::|::)?system\s*\('), 'runs a command processor (system)'),
    (re.compile(r'(?<![\w.>])(?:std::|::)?popen\s*\('), 'runs a command processor (popen)'),
    (re.compile(r'(?<![\w.>])(?:std::|::)?wordexp\s*\('), 'runs a command processor (wordexp)'),
    (re.compile(r'(?<![\w.>])(?:std::|::)?(tmpnam(?:_r)?|tempnam|mktemp|tmpfile)\s*\('),
     'makes a temporary file without mkstemp ({0})'),
]
SHELL = re.compile(r'^(?:/usr)?(?:/bin/)?(?:sh|bash|dash|ksh|zsh|csh|tcsh)$|^cmd(?:\.exe)?$', re.I)
SUFFIXES = {'.cpp', '.hpp', '.cc', '.h'}


def split_code(text):
    """The code with comments and literal contents blanked (lines kept), and
    the string literals with their line numbers."""
    code, literals = [], []
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            end = text.find('\n', i)
            i = n if end < 0 else end
        elif text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            skipped = text[i:end]
            code.append('\n' * skipped.count('\n'))
            line += skipped.count('\n')
            i = end
        elif c == 'R' and text.startswith('"', i + 1) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            open_end = text.find('(', i + 2)
            delimiter = text[i + 2:open_end]
            close = text.find(')' + delimiter + '"', open_end)
            close = n if close < 0 else close
            body = text[open_end + 1:close]
            literals.append((line, body))
            code.append('""' + '\n' * body.count('\n'))
            line += body.count('\n')
            i = close + len(delimiter) + 2
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            if c == '"':
                literals.append((line, text[i + 1:j]))
            code.append(c + c)
            i = j + 1
        else:
            if c == '\n':
                line += 1
            code.append(c)
            i += 1
    return ''.join(code), literals


def check(path):
    faults = []
    code, literals = split_code(path.read_text(errors='replace'))
    for number, text in enumerate(code.split('\n'), 1):
        for pattern, what in CALLS:
            for match in pattern.finditer(text):
                faults.append((number, what.format(*match.groups())))
    for number, literal in literals:
        if SHELL.match(literal):
            faults.append((number, f'names a shell ("{literal}")'))
    return sorted(faults)


def main(roots):
    found = 0
    checked = 0
    for root in roots:
        for path in sorted(pathlib.Path(root).rglob('*')):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            checked += 1
            for number, what in check(path):
                print(f'{path.relative_to(root)}:{number}: {what}')
                found += 1
    if found:
        return 1
    print(f'{checked} files checked, no shell and no unsafe temporary file')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
