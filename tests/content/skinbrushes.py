#!/usr/bin/env python3
"""The shipped skins hold every brush the game's windows and scripts name,
and the rendered pictures are really in the atlases.

    python3 tests/content/skinbrushes.py [--home DIR]

Reads data/scripts/systemskin.tcl and scholixskin.tcl (as genskin wrote
them), the atlases they point at, the event table's portraits
(data/tables/eventsdata.xml) and the window pictures the building templates
name (data/buildings/*.x); prints "N passed, N failed".
"""
import argparse
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib


def rng(fmt, *ranges):
    """fmt % each combination of the ranges."""
    parts = []
    for r in ranges:
        parts.append([str(v) for v in r])
    combos = [[]]
    for p in parts:
        combos = [c + [v] for c in combos for v in p]
    return [fmt % tuple(c) for c in combos] if ranges else [fmt]


def states(base, which='nhp'):
    return [base + '_' + s for s in which]


# The toolkit's brushes: the windows of both skins use them.
TOOLKIT = (['window', 'titlebar', 'bgmessagebox', 'bg300x150', 'textcursor', 'list_background', 'list_selection',
            'sliderbg', 'menu_n', 'menu_h', 'dragbox', 'colorhex', 'pink', 'white']
           + states('close') + states('size') + states('button', 'nhpd') + states('textentry')
           + states('arrowup') + states('arrowdown') + states('arrowleft') + states('arrowright')
           + states('sliderknobhori') + states('sliderknobvert') + states('tabbutton'))

# The status windows' pictures of the buildings' kinds.
INTERIORS = ('baeckerei', 'bahnhof', 'farm', 'gaertnerei', 'labor', 'markt', 'schule', 'spedition', 'wasserturm',
             'windrad')

# The game's brushes (the user skin): named by the game windows' code, the
# GUI scripts, the building templates and the tables.
GAME = (['bgmain', 'bgnewgamescreen', 'bg300x200', 'bg400x400', 'bg550x300', 'bgcontrols', 'bgcontrolsclick',
         'black', 'blackbg', 'analysisbg', 'highscorebg', 'infotextbg', 'narratorbg', 'pdabg', 'msgpirrow',
         'btn_mainmenu_n', 'debugbtn_n', 'innenansichtstandardbg']
        + states('buttonlarge', 'nhpd') + states('btn_menu') + states('btn_pda') + states('mapicon', 'nhpd')
        + [b for c in ('berlin', 'detroit', 'london', 'melbourne', 'ruhrpott') for b in states('level' + c, 'nhpd')]
        + [b for p in ('balance', 'com', 'graph', 'power', 'statistic') for b in states('pda_%s_button' % p)]
        + states('timefactor_dec') + states('timefactor_inc')
        + [b for c in ('agrar', 'genetik', 'human', 'mikro', 'rena') for b in
           states('pda_com_cat_' + c, 'nhpd') + ['pda_com_cat_header_' + c]]
        + [b for n, k in (('commun', 8), ('commagrar', 7), ('commgen', 2), ('commhuman', 3), ('commmikro', 2))
           for i in range(1, k + 1) for b in states('%s%d' % (n, i), 'nh')]
        + rng('rank_%s', range(5)) + rng('rank_default_%s', range(5)) + rng('rank_small_%s', range(5))
        + rng('know_%s_%s', ('rena', 'agri', 'micr', 'gene', 'huma'), range(11))
        + ['innenansicht' + n for n in INTERIORS]
        + [b for t in ('living', 'supply', 'farming', 'industry', 'trade', 'research', 'ways')
           for b in states('buildtab_' + t)]
        + [b for n in ('wohnhaus', 'windrad', 'wasserturm', 'feuerwehr', 'farm_getreide', 'farm_obstgemuese',
                       'gaertnerei', 'gaertnerei_gross', 'grossbaeckerei', 'markt', 'spedition', 'schule',
                       'biotech', 'rena', 'street', 'bridge', 'wreck') for b in states('build_' + n, 'nhpd')]
        + rng('slide_level%s_%s', range(5), range(1, 4)))

# The developer tools' dock (the system skin).
SYSTEM = [b for n in ('console', 'texbrowser', 'gfxbrowser', 'contrwindow', 'dbgwindow', 'syswindow', 'disp',
                      'hidegui', 'quit') for b in states(n)]

# Brushes that show the world: rendered pictures, not flat drawings.
PICTURES = (['bgmain', 'innenansichtstandardbg'] + rng('slide_level%s_%s', range(5), range(1, 4))
            + ['innenansicht' + n for n in INTERIORS]
            + ['build_%s_n' % n for n in ('wohnhaus', 'windrad', 'markt', 'schule', 'wreck')])


# The event table's columns that name the narrator's portrait, and the
# actions in its effect columns that may name one too ("picture=NAME").
PORTRAIT_COLUMNS = ('Vorher Wer', 'Danach Positiv Wer', 'Danach Negativ Wer')
ACTION_COLUMNS = ('Preactions', 'Positive Effects', 'Negative Effects')


def read_table(path):
    """The rows of the first table of a spreadsheet XML file as lists of
    strings (a cell with ss:Index starts at that column, counted from 1)."""
    ns = {'ss': 'urn:schemas-microsoft-com:office:spreadsheet'}
    index = '{%s}Index' % ns['ss']
    rows = []
    for row in ET.parse(path).getroot().iterfind('.//ss:Table/ss:Row', ns):
        cells = []
        for cell in row.iterfind('ss:Cell', ns):
            if cell.get(index):
                cells += [''] * (int(cell.get(index)) - 1 - len(cells))
            data = cell.find('ss:Data', ns)
            cells.append(data.text or '' if data is not None else '')
        rows.append(cells)
    return rows


def event_portraits(path):
    """{portrait brush: names of the events that show it}."""
    rows = read_table(path)
    head = rows[0]
    missing = [c for c in PORTRAIT_COLUMNS + ACTION_COLUMNS if c not in head]
    if missing:
        raise ValueError('no column %s' % ', '.join(missing))
    found = {}
    for row in rows[1:]:
        row = row + [''] * (len(head) - len(row))
        names = [row[head.index(c)].strip() for c in PORTRAIT_COLUMNS]
        for c in ACTION_COLUMNS:
            names += [m.strip() for m in re.findall(r'(?:^|;)\s*picture\s*=\s*([^;]*)', row[head.index(c)])]
        for n in names:
            if n:
                found.setdefault(n, []).append(row[0])
    return found


def template_pictures(folder):
    """{window brush: the building templates that name it}."""
    found = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith('.x'):
            text = open(os.path.join(folder, name), encoding='latin-1').read()
            for brush in re.findall(r'^\.setwindowbrush "([^"]+)"', text, re.M):
                found.setdefault(brush, []).append(name)
    return found


def read_skin(path):
    brushes = {}
    for line in open(path, encoding='ascii'):
        m = re.match(r'\s*\$skin\.addbrush (\S+) (\S+) (\d+) (\d+) (\d+) (\d+)', line)
        if m:
            brushes[m.group(1)] = (m.group(2),) + tuple(int(v) for v in m.group(3, 4, 5, 6))
    return brushes


def read_png(path):
    """(w, h, rows of RGBA) of a genskin atlas (8-bit RGBA, filter 0)."""
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    pos, idat = 8, b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        if kind == b'IHDR':
            w, h, depth, ctype = struct.unpack('>IIBB', data[pos + 8:pos + 18])
            if (depth, ctype) != (8, 6):
                raise ValueError('not 8-bit RGBA')
        elif kind == b'IDAT':
            idat += data[pos + 8:pos + 8 + n]
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * 4 + 1
    if any(raw[y * stride] != 0 for y in range(h)):
        raise ValueError('rows with a filter: not written by genskin')
    return w, h, [raw[y * stride + 1:(y + 1) * stride] for y in range(h)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--home', default=os.path.normpath(os.path.join(here, '..', '..')))
    args = ap.parse_args()
    scripts = os.path.join(args.home, 'data', 'scripts')
    skins = {'system': read_skin(os.path.join(scripts, 'systemskin.tcl')),
             'user': read_skin(os.path.join(scripts, 'scholixskin.tcl'))}
    passed, failed = 0, 0

    def check(ok, what):
        nonlocal passed, failed
        if ok:
            passed += 1
        else:
            failed += 1
            print('FAILED: ' + what)

    for name in TOOLKIT:
        for skin in ('system', 'user'):
            check(name in skins[skin], 'toolkit brush %s in the %s skin' % (name, skin))
    for name in GAME:
        check(name in skins['user'], 'game brush %s in the user skin' % name)
    for name in SYSTEM:
        check(name in skins['system'], 'tool brush %s in the system skin' % name)
    # The narrator shows the portrait an event names: a name missing from
    # the skin shows no face (and ends the program where no skin has it).
    events = os.path.join(args.home, 'data', 'tables', 'eventsdata.xml')
    try:
        portraits = event_portraits(events)
        check(portraits, 'the event table %s names no portrait' % events)
    except (OSError, ValueError, ET.ParseError) as e:
        portraits = {}
        check(False, 'event table %s: %s' % (events, e))
    for name, users in sorted(portraits.items()):
        check(name in skins['user'], 'portrait %s (named %d times, first by "%s") in the user skin'
              % (name, len(users), users[0]))

    # Every brush inside its atlas; atlases power of two.
    atlases = {}
    for skin, brushes in skins.items():
        for name, (tex, x, y, w, h) in sorted(brushes.items()):
            if tex not in atlases:
                path = os.path.join(args.home, 'export', 'gui', tex + '.png')
                try:
                    atlases[tex] = read_png(path)
                except (OSError, ValueError, zlib.error) as e:
                    atlases[tex] = None
                    check(False, 'atlas %s: %s' % (path, e))
                    continue
                aw, ah = atlases[tex][:2]
                check(aw & (aw - 1) == 0 and ah & (ah - 1) == 0, 'atlas %s is %dx%d, not a power of two' % (tex, aw, ah))
            if atlases[tex] is None:
                continue
            aw, ah = atlases[tex][:2]
            if not (0 <= x and 0 <= y and x + w <= aw and y + h <= ah):
                check(False, 'brush %s lies outside %s' % (name, tex))

    # The pictures are rendered views: many colours, opaque in the middle.
    for name in PICTURES:
        if name not in skins['user'] or atlases.get(skins['user'][name][0]) is None:
            continue
        tex, x, y, w, h = skins['user'][name]
        rows = atlases[tex][2]
        colours = set()
        for yy in range(y + h // 4, y + 3 * h // 4, max(1, h // 32)):
            row = rows[yy]
            for xx in range(x + w // 4, x + 3 * w // 4, max(1, w // 32)):
                colours.add(bytes(row[xx * 4:xx * 4 + 4]))
        check(len(colours) >= 24 and all(c[3] == 255 for c in colours),
              'picture %s: %d colours in its middle, not a rendered view' % (name, len(colours)))

    # Every picture a building template names for its status window is in
    # the skin and is a rendered view of its own: no two of them alike, nor
    # like the houses of the windows that name none.
    buildings = template_pictures(os.path.join(args.home, 'data', 'buildings'))
    check(buildings, 'no building template names a window picture')
    interiors = {}
    for name, users in sorted(buildings.items()):
        check(name in skins['user'], 'window picture %s (of %s) in the user skin' % (name, ', '.join(users)))
        check(name in PICTURES, 'window picture %s (of %s) is not checked as a picture' % (name, ', '.join(users)))
        if name in skins['user'] and atlases.get(skins['user'][name][0]) is not None:
            tex, x, y, w, h = skins['user'][name]
            interiors[name] = repr([bytes(atlases[tex][2][yy][x * 4:(x + w) * 4]) for yy in range(y, y + h, 8)])
    if 'innenansichtstandardbg' in skins['user']:
        tex, x, y, w, h = skins['user']['innenansichtstandardbg']
        if atlases.get(tex) is not None:
            interiors['innenansichtstandardbg'] = repr(
                [bytes(atlases[tex][2][yy][x * 4:(x + w) * 4]) for yy in range(y, y + h, 8)])
    alike = [n for n in interiors if list(interiors.values()).count(interiors[n]) > 1]
    check(not alike, 'the window pictures %s are alike' % ', '.join(alike))

    # Knowledge steps and ranks tell themselves apart: the ring grows, the
    # medal changes.
    def pixels(name):
        tex, x, y, w, h = skins['user'][name]
        if atlases.get(tex) is None:
            return None
        return [bytes(atlases[tex][2][yy][x * 4:(x + w) * 4]) for yy in range(y, y + h)]
    for group in ([rng('know_%s_%s', (t,), range(11)) for t in ('rena', 'agri', 'micr', 'gene', 'huma')]
                  + [rng('rank_%s', range(5)), rng('rank_small_%s', range(5))]):
        if all(n in skins['user'] for n in group):
            looks = [pixels(n) for n in group]
            check(len(set(map(repr, looks))) == len(group), 'the pictures of %s.. are not all different' % group[0])

    # The new-game window lays the narrator's text panel at (75, 110) of a
    # 1024 x 768 screen over its background, which stretches over the whole
    # screen: the background's dark info panel reaches round it (four
    # pixels right of it and below it), the sea and the land are lighter.
    if all(n in skins['user'] for n in ('bgnewgamescreen', 'narratorbg')) and \
            atlases.get(skins['user']['bgnewgamescreen'][0]) is not None:
        tex, bx, by, bw, bh = skins['user']['bgnewgamescreen']
        w, h = skins['user']['narratorbg'][3:]
        rows = atlases[tex][2]

        def dark(x, y):
            px, py = bx + x * bw // 1024, by + y * bh // 768
            return rows[py][px * 4 + 1] < 110
        edge = [(75 + w + 4, y) for y in range(110, 110 + h, 8)] + [(x, 110 + h + 4) for x in range(75, 75 + w, 8)]
        outside = [p for p in edge if not dark(*p)]
        check(not outside, 'the new-game background has no dark panel round the text panel at %s' % outside[:3])

    print('%d passed, %d failed' % (passed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
