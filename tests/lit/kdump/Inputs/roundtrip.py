"""Assembles every source of the instruction tables given, disassembles each
word with kdump, assembles the statements again and compares the code
records, word and reference fields alike. Prints one line per source and the
word layouts the words were read through.

With --sample N STEP it does the same for N words spread over the whole
word space (i * STEP modulo 2^24): every word kdump gives a statement for
must assemble to itself. DO words are left out there, since whether a DO
may stand at an address depends on the loops before it."""
import json
import os
import re
import subprocess
import sys

def run(*args):
    return subprocess.run(args, capture_output=True, text=True)

def parts(path):
    """The split-file parts of a case file: name -> text."""
    found, name = {}, None
    for line in open(path):
        match = re.match(r'^#--- (\S+)$', line)
        if match:
            name = match.group(1)
            found[name] = ''
        elif name:
            found[name] += line
    return found

def code_records(path):
    return [line for line in open(path).read().split('\n') if line.startswith('$c')]

def sample(count, step):
    words = sorted({(i * step) & 0xFFFFFF for i in range(count)})
    with open('sample.cde', 'w') as out:
        out.write('$m.i,d,rASAMPLE \n')
        out.writelines('$c%06X \n' % word for word in words)
        out.write('$m.o,l%04X \n$ \n' % len(words))
    entries = json.loads(run('kdump', '--json', 'sample.cde').stdout)['entries']
    decoded = [e for e in entries if e['kind'] == 'instruction'
               and not e['statement'].startswith(('.WORD 0x', 'DO '))]
    with open('again.dsp', 'w') as out:
        out.write('.MODULE again;\n')
        out.writelines(e['statement'] + ';\n' for e in decoded)
        out.write('.ENDMOD;\n')
    messages = [line for line in run('kcore', '-s', '-5611', 'again.dsp').stdout.split('\n')
                if line and 'trap instruction present' not in line]
    if messages:
        print('\n'.join(messages[:20]))
    after = [line[2:8] for line in code_records('again.cde')] if os.path.exists('again.cde') else []
    differ = [f'  {e["word"]} <> {a}  ({e["statement"]})' for e, a in zip(decoded, after) if e['word'] != a]
    print(f'{len(words)} words, {len(decoded)} statements, {len(differ)} differ')
    if differ:
        print('\n'.join(differ[:20]))
    return 0 if not messages and not differ and len(after) == len(decoded) else 1

if sys.argv[1] == '--sample':
    sys.exit(sample(int(sys.argv[2]), int(sys.argv[3], 0)))

layouts = set()
status = 0
for case in sys.argv[1:]:
    for name, source in parts(case).items():
        if not name.endswith('.dsp'):
            continue
        base = name[:-4]
        with open(name, 'w') as out:
            out.write(source)
        # Sources made to show messages leave no code file; they are skipped.
        run('kcore', '-s', '-5611', name)
        if not os.path.exists(base + '.cde'):
            print(f'{name}: no code file, skipped')
            continue
        code = json.loads(run('kdump', '--json', base + '.cde').stdout)
        labels = {}
        for entry in json.loads(run('kdump', '--json', base + '.obj').stdout)['entries']:
            if entry['kind'] == 'label':
                labels.setdefault(entry['address'], []).append(entry['name'])
        # The declarations stay; every instruction line is replaced by the
        # disassembly of its word.
        lines = [line.split('!')[0].rstrip() for line in source.split('\n')]
        keep = [line for line in lines if line.strip().startswith('.')
                and not re.match(r'\s*\.(SETDATA|ENDMOD)\b', line, re.I)]
        again = keep[:]
        words = [e for e in code['entries'] if e['kind'] == 'instruction']
        raw = 0
        for e in words:
            for label in labels.get(e['address'], []):
                again.append(label + ':')
            statement = e['statement']
            if statement.startswith('.WORD 0x'):
                statement = '.SETDATA h#' + statement[8:]
                raw += 1
            else:
                layouts.add(e['layout'])
            again.append(statement + ';')
        again.append('.ENDMOD;')
        with open('again_' + name, 'w') as out:
            out.write('\n'.join(again) + '\n')
        result = run('kcore', '-s', '-5611', 'again_' + name)
        if not os.path.exists('again_' + base + '.cde'):
            print(f'{name}: the disassembly does not assemble:\n{result.stdout}')
            status = 1
            continue
        before, after = code_records(base + '.cde'), code_records('again_' + base + '.cde')
        differ = [f'  {b} <> {a}  ({e["statement"]})' for b, a, e in zip(before, after, words) if b != a]
        if differ or len(before) != len(after):
            print(f'{name}: {len(differ)} of {len(before)} words differ')
            print('\n'.join(differ))
            status = 1
        else:
            print(f'{name}: {len(before)} words, all the same, {raw} of them .WORD')
print('layouts:', ' '.join(sorted(layouts)))
sys.exit(status)
