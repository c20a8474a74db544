// Composition of GIF frames: sub-rectangles, transparency, the three
// disposals, clipping to the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/gif_frames.h"

namespace {

using ui::GifComposer;
using ui::GifDisposal;
using ui::GifFrame;
using ui::GifPixel;

// Pictures are written as rows of letters: '.' is transparent, any other
// letter an opaque colour of its own.
GifPixel PixelOf(char c) { return c == '.' ? 0 : 0xFF000000u | static_cast<unsigned char>(c); }
// Any nonzero alpha byte counts as opaque, and its low byte gives back the letter PixelOf put
// there.
char LetterOf(GifPixel p) { return p >> 24 ? static_cast<char>(p & 0xFF) : '.'; }

// The width comes from the first row, so rows must be non-empty and all of one length.
GifFrame Frame(int left, int top, std::vector<std::string> rows, GifDisposal disposal = GifDisposal::Keep) {
  GifFrame f;
  f.left = left;
  f.top = top;
  f.height = static_cast<int>(rows.size());
  f.width = static_cast<int>(rows[0].size());
  for (const auto& row : rows)
    for (char c : row) f.pixels.push_back(PixelOf(c));
  f.disposal = disposal;
  return f;
}

// screen.size() must be a multiple of width, or the last row reads past the end.
std::vector<std::string> Rows(const std::vector<GifPixel>& screen, int width) {
  std::vector<std::string> rows;
  for (size_t i = 0; i < screen.size(); i += width) {
    std::string row;
    for (int x = 0; x < width; ++x) row += LetterOf(screen[i + x]);
    rows.push_back(row);
  }
  return rows;
}

struct Case {
  const char* name;
  std::vector<GifFrame> frames;
  // screens[i] is compared after frame i is added, so a disposal shows only once the next frame
  // arrives.
  std::vector<std::vector<std::string>> screens;  // the screen after each frame
};

TEST(GifComposer, LaysEachFrameOverWhatItsPredecessorLeft) {
  // In the background case, the "bb" frame shows in screen two and its rectangle at columns 1..2,
  // rows 0..1 is cleared before "c" is drawn. The clearing appears only in screen three.
  const std::vector<Case> cases = {
      {"kept frames pile up; transparent pixels let the old picture through",
       {Frame(0, 0, {"aaaa", "aaaa", "aaaa"}), Frame(1, 1, {"b.", ".b"})},
       {{"aaaa", "aaaa", "aaaa"}, {"aaaa", "abaa", "aaba"}}},
      {"background disposal clears only the frame's own rectangle",
       {Frame(0, 0, {"aaaa", "aaaa", "aaaa"}), Frame(1, 0, {"bb", "bb"}, GifDisposal::Background),
        Frame(0, 2, {"c"})},
       {{"aaaa", "aaaa", "aaaa"}, {"abba", "abba", "aaaa"}, {"a..a", "a..a", "caaa"}}},
      {"previous disposal restores what lay under the frame",
       {Frame(0, 0, {"aaaa", "aaaa", "aaaa"}), Frame(0, 0, {"bbbb"}, GifDisposal::Previous),
        Frame(3, 2, {"c"})},
       {{"aaaa", "aaaa", "aaaa"}, {"bbbb", "aaaa", "aaaa"}, {"aaaa", "aaaa", "aaac"}}},
      {"previous disposal on the first frame restores the empty screen",
       {Frame(1, 1, {"bb"}, GifDisposal::Previous), Frame(0, 0, {"c"})},
       {{"....", ".bb.", "...."}, {"c...", "....", "...."}}},
      {"a disposal acts once: the next frame's own disposal takes over",
       {Frame(0, 0, {"aa"}, GifDisposal::Background), Frame(2, 0, {"bb"}), Frame(0, 1, {"c"})},
       {{"aa..", "....", "...."}, {"..bb", "....", "...."}, {"..bb", "c...", "...."}}},
      {"parts outside the screen are dropped",
       {Frame(-1, -1, {"xxx", "xab", "xcd"}), Frame(3, 2, {"ef", "gh"})},
       {{"ab..", "cd..", "...."}, {"ab..", "cd..", "...e"}}},
      {"a frame wholly off the screen draws nothing and disposes of nothing",
       {Frame(0, 0, {"aaaa"}), Frame(9, 9, {"b"}, GifDisposal::Background), Frame(0, 1, {"c"})},
       {{"aaaa", "....", "...."}, {"aaaa", "....", "...."}, {"aaaa", "c...", "...."}}},
  };
  for (const auto& c : cases) {
    // A fresh 4 by 3 composer for each case keeps one case's screen and pending disposal out of
    // the next.
    GifComposer composer(4, 3);
    for (size_t i = 0; i < c.frames.size(); ++i)
      EXPECT_EQ(Rows(composer.Add(c.frames[i]), 4), c.screens[i]) << c.name << ", frame " << i;
  }
}

TEST(GifComposer, FrameWithTooFewPixelsIsDrawnAsFarAsTheyReach) {
  GifComposer composer(3, 2);
  GifFrame frame = Frame(0, 0, {"abc", "def"});
  // Six pixels cut to four leave the second row only "d". The missing pixels draw nothing, and the
  // empty screen shows through.
  frame.pixels.resize(4);
  EXPECT_EQ(Rows(composer.Add(frame), 3), (std::vector<std::string>{"abc", "d.."}));
}

TEST(GifComposer, BackgroundColourFillsTheScreenAndClearedRectangles) {
  // The third argument fills the start screen, so the transparent pixel shows z. The Background
  // disposal then clears "a" to z before the next, transparent frame.
  GifComposer composer(2, 1, PixelOf('z'));
  EXPECT_EQ(Rows(composer.Add(Frame(0, 0, {"a."}, GifDisposal::Background)), 2), (std::vector<std::string>{"az"}));
  EXPECT_EQ(Rows(composer.Add(Frame(1, 0, {"."})), 2), (std::vector<std::string>{"zz"}));
}

TEST(GifDisplayDelay, ShortDelaysAreShownForATenthOfASecond) {
  // Delays of 0 and 10 become 100, while 20 and more are kept as given.
  EXPECT_EQ(ui::GifDisplayDelayMs(0), 100);
  EXPECT_EQ(ui::GifDisplayDelayMs(10), 100);
  EXPECT_EQ(ui::GifDisplayDelayMs(20), 20);
  EXPECT_EQ(ui::GifDisplayDelayMs(1500), 1500);
}

}  // namespace
