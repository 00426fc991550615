#!/usr/bin/env python3
"""Writes the seed corpora of fuzz/corpus/ from the lit cases of tests/lit.

Inputs come from the split-file sections (#--- name) and from the printf
lines of the RUN: commands; command lines from the RUN: commands that start
the program. Run it again after the lit cases grow; it replaces the seeds it
made (seed-*) and keeps every other file of a corpus folder.
"""
import hashlib
import pathlib
import re
import shlex
import sys

root = pathlib.Path(__file__).resolve().parent.parent
lit = root / 'tests' / 'lit'
corpus = root / 'fuzz' / 'corpus'
largest = 4096  # larger seeds only slow the fuzzer down


def sections(text):
    """The split-file sections of a case file, name -> bytes."""
    found, name, lines = {}, None, []
    for line in text.splitlines(keepends=True):
        match = re.match(r'#--- (\S+)\s*$', line)
        if match:
            if name:
                found[name] = ''.join(lines).encode()
            name, lines = match.group(1), []
        elif name:
            lines.append(line)
    if name:
        found[name] = ''.join(lines).encode()
    return found


def printf_bytes(fmt):
    """The bytes a shell printf writes for a format without conversions."""
    out, i = bytearray(), 0
    simple = {'n': 10, 't': 9, 'r': 13, '\\': 92, "'": 39, '"': 34, 'a': 7, '0': 0}
    while i < len(fmt):
        c = fmt[i]
        if c == '\\' and i + 1 < len(fmt):
            octal = re.match(r'[0-7]{1,3}', fmt[i + 1:])
            if octal:
                out.append(int(octal.group(0), 8) & 0xFF)
                i += 1 + len(octal.group(0))
                continue
            out.append(simple.get(fmt[i + 1], ord(fmt[i + 1])))
            i += 2
        elif c == '%' and fmt[i + 1:i + 2] == '%':
            out.append(37)
            i += 2
        else:
            out.extend(c.encode())
            i += 1
    return bytes(out)


def run_lines(text):
    return [line[len('RUN:'):].strip() for line in text.splitlines() if line.startswith('RUN:')]


def printed_files(text):
    """name -> bytes for each RUN: printf '...' > name."""
    found = {}
    for command in run_lines(text):
        for match in re.finditer(r"printf '([^']*)' >>? (\S+)", command):
            found[match.group(2)] = printf_bytes(match.group(1))
    return found


def command_lines(text, program):
    """The argument lists after each start of program in the RUN: lines."""
    found = []
    for command in run_lines(text):
        for piece in re.split(r'&&|\|', command):
            try:
                words = shlex.split(piece)
            except ValueError:
                continue
            words = [w for w in words if w not in ('%exit', 'not')]
            if not words or words[0] != program:
                continue
            args = []
            for word in words[1:]:
                if word.startswith(('2>', '>', '<')):
                    break
                args.append(word)
            found.append('\n'.join(args).encode())
    return found


def cases(program):
    return sorted((lit / program).glob('*.test'))


def kmac_inputs():
    """main text, NUL, the text of its first included file renamed a.inc."""
    seeds = []
    for case in cases('kmac'):
        text = case.read_text()
        files = {**sections(text), **printed_files(text)}
        for name, body in files.items():
            if not name.endswith('.cpp'):
                continue
            included = b''
            match = re.search(rb'\.INCLUDE\s*<([^>]*)>', body, re.I)
            if match and match.group(1).decode() in files:
                included = files[match.group(1).decode()]
                body = body.replace(b'<' + match.group(1) + b'>', b'<a.inc>', 1)
            seeds.append(body + (b'\0' + included if included else b''))
    return seeds


def case_files(program):
    """name -> bytes of every case of program, one dict a case."""
    for case in cases(program):
        text = case.read_text()
        yield {**sections(text), **printed_files(text)}


def renamed_includes(body, files, pattern, names):
    """body with its first included files that exist renamed to names, and their texts."""
    texts = []
    for match in re.finditer(pattern, body):
        name = match.group(1).decode()
        if len(texts) == len(names) or name not in files:
            continue
        texts.append(files[name])
        body = body.replace(match.group(0), match.group(0).replace(match.group(1), names[len(texts) - 1].encode()))
    return body, texts + [b''] * (len(names) - len(texts))


def kcore_apps():
    """x.app, NUL, the source x.dsp, NUL, its first included file renamed inc.h."""
    seeds = []
    for files in case_files('kcore'):
        for name, body in files.items():
            if not name.endswith('.app'):
                continue
            source = files.get(name[:-4] + '.dsp', b'')
            body, (included,) = renamed_includes(body, files, rb'#include \d+ "([^"]*)"', ['inc.h'])
            seeds.append(body + b'\0' + source + b'\0' + included)
        # A source without markers is an expanded file as well.
        seeds += [body + b'\0' + body for name, body in files.items() if name.endswith('.dsp')]
    return seeds


def kasm_sources():
    """main.dsp, NUL, a.h, NUL, b.h: the first two included files renamed."""
    seeds = []
    for files in case_files('kasm'):
        for name, body in files.items():
            if not name.endswith('.dsp'):
                continue
            body, (a, b) = renamed_includes(body, files, rb'#\s*include\s*["<]([^">]*)[">]', ['a.h', 'b.h'])
            seeds.append(body + b'\0' + a + b'\0' + b)
    return seeds


def klink_objects():
    """name.obj, NUL, name.cde, NUL, name.int."""
    return [body + b'\0' + files.get(name[:-4] + '.cde', b'') + b'\0' + files.get(name[:-4] + '.int', b'')
            for files in case_files('klink') for name, body in files.items() if name.endswith('.obj')]


def klib_libraries():
    """lib.a, NUL, m.obj, NUL, m.int, NUL, m.cde: the libraries of the linker's cases with a module of klib's."""
    modules = [[files.get(name[:-4] + extension, b'') for extension in ('.obj', '.int', '.cde')]
               for files in case_files('klib') for name in files if name.endswith('.obj')]
    libraries = with_suffix('klink', '.a') or [b'']
    return [library + b''.join(b'\0' + part for part in module)
            for library, module in zip(libraries * len(modules), modules * len(libraries))]


def with_suffix(program, suffix):
    return [body for files in case_files(program) for name, body in files.items() if name.endswith(suffix)]


def targets():
    sys_files = [(root / 'examples' / 'board.sys').read_bytes()]
    for case in cases('kbuild'):
        text = case.read_text()
        files = {**sections(text), **printed_files(text)}
        sys_files += [body for name, body in files.items() if name.endswith('.sys')]
    return {
        'fixconv_args': [c for case in cases('fixconv') for c in command_lines(case.read_text(), 'fixconv')],
        'kbuild_sys': sys_files,
        'kbuild_args': [c for case in cases('kbuild') for c in command_lines(case.read_text(), 'kbuild')] +
                       [b'board', b'-c\nbad.sys', b'sub.v2/x', b'empty', b'-C\nboard.sys'],
        'kmac_input': kmac_inputs(),
        'kmac_args': [c for case in cases('kmac') for c in command_lines(case.read_text(), 'kmac')] +
                     [b'prog', b'-r\nbad.cpp', b'-c\nmain', b'sub.v2/x.dsp', b'-o\nout\n-i\n3\nprog.dsp'],
        'kcore_source': with_suffix('kcore', '.dsp') + with_suffix('kcore', '.app'),
        'kcore_app': kcore_apps(),
        'kasm_source': kasm_sources(),
        'klink_objects': klink_objects(),
        'klink_arch': with_suffix('klink', '.ach'),
        'klink_list': with_suffix('klink', '.lst') + [b'a.obj\nb.obj\tb3\n', b'"a.obj"\n\nb.obj\n'],
        'klib_library': klib_libraries(),
        'khex_image': with_suffix('khex', '.exe') + with_suffix('klink', '.exe'),
        'kdump_files': [body for program in ('kdump', 'klib', 'klink') for files in case_files(program)
                        for name, body in files.items()
                        if name.endswith(('.obj', '.cde', '.int', '.a', '.exe', '.sym'))],
    }


def main():
    for target, seeds in targets().items():
        folder = corpus / target
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.glob('seed-*'):
            old.unlink()
        kept = 0
        for seed in seeds:
            if len(seed) > largest:
                continue
            (folder / ('seed-' + hashlib.sha1(seed).hexdigest()[:16])).write_bytes(seed)
            kept += 1
        print(f'{target}: {kept} seeds', file=sys.stderr)


if __name__ == '__main__':
    main()
