#!/usr/bin/env python3
"""keys_documented.py KEY_TABLE SOURCE_DIR: the keys as users read them, held to the program's own.

KEY_TABLE is the program printing its key table (tests/unit/key_table.cpp): each key that changes the
scene and what it changes. Each place that tells a user the keys (the README, the web page's buttons
and its table, the manual page, the Windows zip's text and the software centres' description) must
name exactly those keys, each with words for what it does and for nothing another key does.
"""
import html
import html.parser
import re
import subprocess
import sys
from pathlib import Path

# What each change reads as, in any of the places.
WORDS = {
    'nearer': r'\bnearer\b',
    'farther': r'\bfarther\b',
    'orbit': r'\brestarts?\b',
    'reset': r'\breset',
    'faster': r'\bfaster\b',
    'slower': r'\bslower\b',
    'stop': r'\b(vehicle stops|stops? the vehicle)\b',
    'right': r'\bright\b',
    'left': r'\bleft\b',
}


def section(text, start, end):
    """The lines of TEXT after the line matching START, up to the first matching END; none without
    START."""
    lines = text.splitlines()
    first = next((i for i, line in enumerate(lines) if re.match(start, line)), len(lines)) + 1
    rest = lines[first:]
    last = next((i for i, line in enumerate(rest) if re.match(end, line)), len(rest))
    return rest[:last]


def readme(source):
    rows = section((source / 'README.md').read_text(), r'## Keys$', r'## ')
    return [m.groups() for m in (re.match(r'\| `(.+?)` \| (.+) \|$', row) for row in rows) if m]


def manual(source):
    lines = section((source / 'packaging/toytown.6.in').read_text(), r'\.SH KEYS$', r'\.SH ')
    entries = []
    for i, line in enumerate(lines):
        if line == '.TP' and lines[i + 1].startswith('.B '):
            words = []
            for following in lines[i + 2:]:
                if following.startswith('.'):
                    break
                words.append(following)
            entries.append((lines[i + 1][3:].replace('\\-', '-'), ' '.join(words)))
    return entries


def windows(source):
    lines = section((source / 'packaging/README-windows.txt.in').read_text(), r'Keys$', r'$')
    return [m.groups() for m in (re.match(r'  (\S)\s{2,}(.+)$', line) for line in lines) if m]


def metainfo(source):
    text = (source / 'packaging/toytown.metainfo.xml').read_text()
    return [(item.split(' ', 1)[0], item.split(' ', 1)[1])
            for item in (html.unescape(i) for i in re.findall(r'<li>(.*?)</li>', text))]


class PageReader(html.parser.HTMLParser):
    """The page's buttons (their key, label and face) and its table of keys."""

    def __init__(self):
        super().__init__()
        self.buttons, self.table, self.open, self.text = [], [], None, ''

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == 'button' and 'data-key' in attrs:
            self.open, self.text = ('button', attrs['data-key'], attrs.get('aria-label', '')), ''
        elif tag == 'tr':
            self.open, self.text = ('row',), ''
        elif tag == 'td' and self.open and self.open[0] == 'row':
            self.text += '\t'

    def handle_data(self, data):
        if self.open:
            self.text += data

    def handle_endtag(self, tag):
        if tag == 'button' and self.open and self.open[0] == 'button':
            self.buttons.append((self.open[1], self.open[2], self.text.strip()))
            self.open = None
        elif tag == 'tr' and self.open:
            cells = self.text.split('\t')[1:]
            if len(cells) == 2:
                self.table.append((cells[0].strip(), cells[1].strip()))
            self.open = None


def page(source):
    """The page's table and its buttons' labels as entries, and what else its buttons get wrong."""
    reader = PageReader()
    reader.feed((source / 'web/index.html').read_text())
    buttons, wrong = [], []
    for key, label, face in reader.buttons:
        face = face.replace('\N{MINUS SIGN}', '-')
        if face != key:
            wrong.append(f'the page\'s buttons: {key!r} shows {face!r}')
        if not label.startswith(f'{key}: '):
            wrong.append(f'the page\'s buttons: {key!r} is read out as {label!r}')
        buttons.append((key, label[len(key) + 2:]))
    return {'the page\'s table': reader.table, 'the page\'s buttons': buttons}, wrong


def findings(place, entries, table):
    """What PLACE's ENTRIES (key, words) tell a user that the program's TABLE does not do."""
    found = []
    keys = [key for key, _ in entries]
    for key in sorted(set(table) - set(keys)):
        found.append(f'{place}: {key!r} ({table[key]}) is missing')
    for key in sorted(set(k for k in keys if keys.count(k) > 1)):
        found.append(f'{place}: {key!r} is told {keys.count(key)} times')
    for key, words in entries:
        if key not in table:
            found.append(f'{place}: {key!r} does nothing, yet it says {words!r}')
            continue
        said = [effect for effect, pattern in WORDS.items() if re.search(pattern, words, re.IGNORECASE)]
        if said != [table[key]]:
            found.append(f'{place}: {key!r} is "{table[key]}" in the program, yet it says {words!r}')
    return found


def main():
    table_program, source = sys.argv[1], Path(sys.argv[2])
    table = {}
    for line in subprocess.run([table_program], check=True, capture_output=True, text=True).stdout.splitlines():
        code, effect = line.split()
        table[chr(int(code))] = effect
    unknown = {key: effect for key, effect in table.items() if effect not in WORDS}
    if unknown or len(table) < len(WORDS):
        sys.exit(f'the program\'s key table is not the one this test knows how to read: {table}')
    on_page, found = page(source)
    places = {'README.md': readme(source), 'the manual page': manual(source),
              'the Windows zip\'s text': windows(source), 'the metainfo': metainfo(source), **on_page}
    for place, entries in places.items():
        found += findings(place, entries, table)
    for line in found:
        print(line)
    if found:
        sys.exit(f'{len(found)} findings')
    print(f'{len(table)} keys ({"".join(table)}), told alike in {len(places)} places')


if __name__ == '__main__':
    main()
