#!/usr/bin/perl
# Turns a tmux `capture-pane -e -p -N` of an 80-column screen (UTF-8 glyphs and SGR colour
# changes) back into PC text-mode memory: one CP437 byte and one attribute byte per cell,
# 80 cells a row, the "binary" format that ansilove renders with its PC font (use -i, the
# high bit of an attribute being a bright background, not blinking).
# Usage: capture_to_textmode.pl ROWS < capture > screen.bin
use strict;
use warnings;
use Encode qw(decode encode);

my $rows = shift // 25;
my $columns = 80;

# ANSI colour numbers count red, green, yellow, blue; the PC counts blue, green, cyan, red.
my @pc_of_ansi = (0, 4, 2, 6, 1, 5, 3, 7);

# The PC's glyphs of the bytes that CP437 leaves as control codes.
my @low_glyphs = split //, decode('UTF-8',
  "\x{0}☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
my %byte_of_glyph;
$byte_of_glyph{$low_glyphs[$_]} = $_ for 1 .. 31;
$byte_of_glyph{decode('UTF-8', '⌂')} = 0x7F;

sub cp437_byte {
  my ($glyph) = @_;
  return $byte_of_glyph{$glyph} if exists $byte_of_glyph{$glyph};
  my $byte = encode('cp437', $glyph, sub { '?' });
  return ord($byte);
}

my $text = decode('UTF-8', do { local $/; <STDIN> });
my ($fg, $bg, $bold, $reverse) = (-1, -1, 0, 0);
my @screen;
my ($row, $col) = (0, 0);

sub sgr {
  my @p = map { $_ eq '' ? 0 : $_ } split /;/, $_[0], -1;
  @p = (0) unless @p;
  for (my $i = 0; $i < @p; $i++) {
    my $v = $p[$i];
    if ($v == 0) { ($fg, $bg, $bold, $reverse) = (-1, -1, 0, 0) }
    elsif ($v == 1) { $bold = 1 }
    elsif ($v == 22) { $bold = 0 }
    elsif ($v == 7) { $reverse = 1 }
    elsif ($v == 27) { $reverse = 0 }
    elsif ($v >= 30 && $v <= 37) { $fg = $pc_of_ansi[$v - 30] }
    elsif ($v == 39) { $fg = -1 }
    elsif ($v >= 40 && $v <= 47) { $bg = $pc_of_ansi[$v - 40] }
    elsif ($v == 49) { $bg = -1 }
    elsif ($v >= 90 && $v <= 97) { $fg = 8 + $pc_of_ansi[$v - 90] }
    elsif ($v >= 100 && $v <= 107) { $bg = 8 + $pc_of_ansi[$v - 100] }
    elsif (($v == 38 || $v == 48) && $i + 2 < @p && $p[$i + 1] == 5) {
      my $n = $p[$i + 2];
      my $colour = $n < 8 ? $pc_of_ansi[$n] : $n < 16 ? 8 + $pc_of_ansi[$n - 8] : 7;
      if ($v == 38) { $fg = $colour } else { $bg = $colour }
      $i += 2;
    }
  }
}

sub attribute {
  my $f = $fg < 0 ? 7 : $fg;
  my $b = $bg < 0 ? 0 : $bg;
  $f |= 8 if $bold && $f < 8;
  ($f, $b) = ($b, $f) if $reverse;
  return (($b & 15) << 4) | ($f & 15);
}

# tmux leaves out the cells a clear-to-end-of-line made; they carry the colours in force.
sub fill_row {
  $screen[$row][$col++] = [32, attribute()] while $row < $rows && $col < $columns;
}

while ($text =~ /\G(?:\e\[([0-9;]*)([A-Za-z])|(\n)|(.))/gcs) {
  if (defined $2) {
    sgr($1) if $2 eq 'm';
  } elsif (defined $3) {
    fill_row();
    ($row, $col) = ($row + 1, 0);
  } elsif ($row < $rows && $col < $columns) {
    $screen[$row][$col++] = [cp437_byte($4), attribute()];
  }
}

fill_row();

binmode STDOUT;
for my $r (0 .. $rows - 1) {
  for my $c (0 .. $columns - 1) {
    my $cell = $screen[$r][$c] // [32, 0x07];
    print chr($cell->[0]), chr($cell->[1]);
  }
}
