#!/usr/bin/env python3
"""genskin's picture brushes: ranges carried into parameters, the picture
embedded with its state's look, and clear errors for what cannot be drawn.
Needs no rsvg-convert: only the SVG text genskin makes is checked."""
import base64
import importlib.machinery
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GENSKIN = os.path.normpath(os.path.join(HERE, '..', '..', 'content', 'skin', 'genskin'))
# The tree stays clean: no byte code beside the generator.
sys.dont_write_bytecode = True
genskin = importlib.machinery.SourceFileLoader('genskin', GENSKIN).load_module()
DRAWINGS = os.path.join(os.path.dirname(GENSKIN), 'drawings')
PNG = b'\x89PNG\r\n\x1a\n' + b'\0' * 16


def drawing(name):
    return open(os.path.join(DRAWINGS, name + '.svg'), encoding='ascii').read()


class Ranges(unittest.TestCase):
    def test_parameters_follow_the_names_ranges_in_order(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, 'brushes.txt')
            with open(path, 'w') as f:
                f.write('user s{0..1}_{1..2} picture 8x8 src=p/t_{0..1}_{1..2}.png\n'
                        'user b_* picture 8x8 states=nhpd src=p/b.png\n')
            got = [(b[1], b[5]['src'], b[6]) for b in genskin.read_brushes(path)]
        self.assertEqual([('s0_1', 'p/t_0_1.png', 'n'), ('s0_2', 'p/t_0_2.png', 'n'), ('s1_1', 'p/t_1_1.png', 'n'),
                          ('s1_2', 'p/t_1_2.png', 'n'), ('b_n', 'p/b.png', 'n'), ('b_h', 'p/b.png', 'h'),
                          ('b_p', 'p/b.png', 'p'), ('b_d', 'p/b.png', 'd')], got)

    def test_more_ranges_in_a_parameter_than_in_the_name_is_an_error(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, 'brushes.txt')
            with open(path, 'w') as f:
                f.write('user s{0..1} picture 8x8 src=t_{0..1}_{1..2}.png\n')
            with self.assertRaises(SystemExit) as e:
                genskin.read_brushes(path)
        self.assertIn('more ranges', str(e.exception.code))


class Pictures(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        os.makedirs(os.path.join(self.tmp.name, 'r'))
        with open(os.path.join(self.tmp.name, 'r', 'a.png'), 'wb') as f:
            f.write(PNG)

    def tearDown(self):
        self.tmp.cleanup()

    def svg(self, params, state='n', w=48, h=48):
        return genskin.svg_for('user', drawing('picture'), w, h, params, state, 'x_' + state, self.tmp.name)

    def test_the_picture_is_embedded_and_fills_the_brush(self):
        text = self.svg({'src': 'r/a.png', 'r': '0'}, w=336, h=236)
        self.assertIn(base64.b64encode(PNG).decode('ascii'), text)
        self.assertIn('width="336.00" height="236.00"', text)
        self.assertNotIn('{', text)

    def test_button_states_light_darken_sink_and_grey(self):
        params = {'src': 'r/a.png', 'frame': 'button', 'inset': '3'}
        n, h, p, d = (self.svg(params, s) for s in 'nhpd')
        self.assertIn('x="3.00" y="3.00"', n)
        self.assertIn('slope="1.18"', h)
        self.assertIn('slope="0.8"', p)
        self.assertIn('x="3.00" y="4.00"', p)
        self.assertIn('saturate', d)
        self.assertIn('opacity="0.55"', d)
        # Each state on its own button face.
        self.assertEqual(4, len({n, h, p, d}))

    def test_a_window_picture_lies_faded_on_a_light_panel(self):
        text = self.svg({'src': 'r/a.png', 'frame': 'panel', 'look': 'panel', 'fade': '0.4'}, w=256, h=160)
        self.assertIn('fill="#fffbf2"', text)
        self.assertIn('opacity="0.40"', text)

    def test_missing_or_broken_pictures_are_errors_naming_the_brush(self):
        with open(os.path.join(self.tmp.name, 'r', 'bad.png'), 'wb') as f:
            f.write(b'GIF89a')
        for params, words in (({'src': 'r/none.png'}, 'missing'), ({}, 'missing'),
                              ({'src': 'r/bad.png'}, 'not a PNG'),
                              ({'src': 'r/a.png', 'frame': 'round'}, 'unknown frame'),
                              ({'src': 'r/a.png', 'fade': 'half'}, 'fade must be a number')):
            with self.assertRaises(SystemExit) as e:
                self.svg(params)
            self.assertIn('x_n', str(e.exception.code), params)
            self.assertIn(words, str(e.exception.code), params)


class Badges(unittest.TestCase):
    def test_knowledge_steps_fill_their_ring(self):
        empty = genskin.knowledge_values('know_rena_0')['arc']
        half = genskin.knowledge_values('know_gene_5')['arc']
        full = genskin.knowledge_values('know_huma_10')['arc']
        self.assertEqual('', empty)
        self.assertIn('A38,38 0 0 1 0.00,38.00', half)
        self.assertIn('<circle', full)

    def test_unknown_knowledge_names_and_ranks_are_errors(self):
        for name in ('know_xyz_3', 'know_rena_11', 'know_rena'):
            with self.assertRaises(SystemExit):
                genskin.knowledge_values(name)
        with self.assertRaises(SystemExit):
            genskin.medal_values('rank_5')

    def test_a_rank_has_its_number_plus_one_stars(self):
        for rank in range(5):
            self.assertEqual(rank + 1, genskin.medal_values('rank_small_%d' % rank)['stars'].count('<polygon'))


if __name__ == '__main__':
    unittest.main()
