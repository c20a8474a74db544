/*
 * Checks the screen-layout helpers with worked numbers: logo placement, heading line stacking,
 * centring, display-style names, the licence text's place, logo kind and frame, and heading fonts.
 * Fixture tests then start real setups and check that the logo, heading lines and wizard panel
 * land where those helpers put them. Layout is checked again after a display change, and during
 * and after the installation run.
 */
#include "tests/support/picture_files.h"
#include "tests/wizard/wizard_fixture.h"
#include "ui/builtin_pictures.h"
#include "wizard/screen_layout.h"

namespace wizard {
namespace {

TEST(ScreenLayout, LogoPlacesFollowTheLogoPosition) {
  // An 800 x 600 screen, the 161 x 73 frame, headings ending at 83 and the
  // bottom line at 585.
  const LogoFrame frame = {{800, 600}, {161, 73}, 83, 585};
  const struct {
    const char* logoPos;
    std::optional<Point> place;
  } cases[] = {
      {"Upper Right", Point{634, 5}},
      {"Bottom Right", Point{634, 522}},
      {"Upper Left (Under Text)", Point{5, 93}},
      {"Bottom Left", Point{5, 522}},
      {"Upper Center", Point{320, 93}},
      {"Lower Center", Point{320, 507}},
      {"Center", Point{320, 264}},
      {"upper right", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LogoPlace(c.logoPos, frame), c.place) << c.logoPos;
}

TEST(ScreenLayout, HeadingLinesStackTwoUnitsApart) {
  // Each line starts 2 below the previous one's end: 8 + 36 + 2 = 46 and 46 + 19 + 2 = 67; with
  // zero height the third line is 0 + 10 + 2 + 0 + 2 = 14.
  EXPECT_EQ(StackHeadingLines(8, 36, 19).second, 46);
  EXPECT_EQ(StackHeadingLines(8, 36, 19).third, 67);
  EXPECT_EQ(StackHeadingLines(0, 10, 0).third, 14);
}

TEST(ScreenLayout, CentringRoundsEachHalfTowardZero) {
  // The window's half is taken from the screen's half: 512 - 220 = 292 and 384 - 136 = 248; a
  // window larger than the screen gives negative places, 150 - 220 = -70.
  EXPECT_EQ(CenteredPlace({1024, 768}, {441, 273}), (Point{292, 248}));
  EXPECT_EQ(CenteredPlace({800, 600}, {345, 175}), (Point{228, 213}));
  EXPECT_EQ(CenteredPlace({300, 100}, {441, 273}), (Point{-70, -86}));
}

TEST(ScreenLayout, DisplayStylesNameTheirEffectsExactly) {
  const struct {
    const char* style;
    std::optional<ui::TDirection> effect;
  } cases[] = {
      {"Solid Color", ui::bdFlat},
      {"Horizontal In", ui::bdHorzIn},
      {"Horizontal Out", ui::bdHorzOut},
      {"Vertical In", ui::bdVertIn},
      {"Vertical Out", ui::bdVertOut},
      {"Left", ui::bdLeft},
      {"Right", ui::bdRight},
      {"Up", ui::bdUp},
      {"Down", ui::bdDown},
      {"Stretch Bitmap Image", ui::bdStretchImage},
      {"Tile Bitmap Image", ui::bdTileImage},
      {"Horiz In", std::nullopt},
      {"solid color", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(EffectForDisplayStyle(c.style), c.effect) << c.style;
}

TEST(ScreenLayout, TheLicenceTextMakesRoomForASecondLineAbove) {
  // The top is the argument plus 3, and the bottom stays at 185 in both cases: 24 + 161 and 43 +
  // 142.
  EXPECT_EQ(LicenceTextPlace(21), (ui::Rect{8, 24, 415, 161}));  // one line of 13 units at top 8
  EXPECT_EQ(LicenceTextPlace(40), (ui::Rect{8, 43, 415, 142}));  // two lines of 16
}

TEST(ScreenLayout, LogoKindAndFrame) {
  // The frame adds 4 units on each side, 120 + 8 by 60 + 8; the GIF test below finds the picture
  // at 4, 4 inside it.
  EXPECT_EQ(GifLogoFrame({120, 60}), (ui::Size{128, 68}));
  // As these cases show, a name counts as a bitmap when it contains ".bmp" in any letter case,
  // even before another extension.
  EXPECT_TRUE(IsBitmapLogo("logo.bmp.gif"));
  EXPECT_TRUE(IsBitmapLogo("Logo.Bmp"));
  EXPECT_FALSE(IsBitmapLogo("logo.gif"));
  EXPECT_FALSE(IsBitmapLogo("bmp.gif"));
}

TEST(ScreenLayout, HeadingFontsFollowTheirKeysInOrder) {
  config::HeadingLineConfig keys;
  int pixelsPerInch = 96;
  const ui::Font start = {"Times New Roman", -32, ui::kFontBold, ui::clWhite};

  keys.FontSize = 30;
  keys.FontPitch = 120;
  ui::Font font = ApplyHeadingFont(start, pixelsPerInch, keys);
  // 30 points at 96 pixels per inch is 30 * 96 / 72 = 40 pixels, so -40; only then does the pitch
  // key set pixelsPerInch to 120.
  EXPECT_EQ(font.Height, -40);  // the size goes through the pitch in force before the key
  EXPECT_EQ(pixelsPerInch, 120);
  EXPECT_EQ(font.Style, 0);     // a missing style list clears the styles
  EXPECT_EQ(font.Name, "Times New Roman");

  // With the pitch key gone, pixelsPerInch stays at the 120 set above.
  keys.FontPitch.reset();
  keys.FontHeight = -20;
  keys.FontName = "Arial";
  font = ApplyHeadingFont(start, pixelsPerInch, keys);
  EXPECT_EQ(font.Height, -20);  // the height wins over the size
  EXPECT_EQ(font.Name, "Arial");
}

// A GIF header: only the logical screen's size matters here.
std::string GifOf(int width, int height) {
  std::string gif = "GIF89a";
  for (int value : {width, height}) {
    gif += static_cast<char>(value & 0xFF);
    gif += static_cast<char>(value >> 8);
  }
  return gif + std::string(8, '\0');
}

TEST_F(WizardTest, AGifLogoIsFramedAndPlaced) {
  support::SetupPayload payload = SmallSetup(false, "Logo File=art\\logo.gif\nLogo Pos=Center\n");
  payload.files.emplace_back("logo.gif", GifOf(120, 60));
  ASSERT_TRUE(StartWith(payload));
  TDisplayScreen& screen = Screen();
  EXPECT_TRUE(screen.ImageHolder1->Visible());
  EXPECT_FALSE(screen.LogoImage2->Visible());
  // The 128 x 68 frame is centred on the 800 x 600 screen: 400 - 64 and 300 - 34.
  EXPECT_EQ(screen.ImageHolder1->Bounds(), (ui::Rect{400 - 64, 300 - 34, 128, 68}));
  EXPECT_EQ(screen.LogoImage->Bounds(), (ui::Rect{4, 4, 120, 60}));
  EXPECT_TRUE(screen.LogoImage->Animate());
}

// A BMP logo stands on the screen as it is; the other kinds show in the
// logo frame, as the win32 backend shows them.
TEST_F(WizardTest, EachKindOfLogoShows) {
  // A minimal BMP: the "BM" signature, a 40-byte info header at offset 14, width 40 at offset 18
  // and height 20 at offset 22.
  std::string bmp(54, '\0');
  bmp[0] = 'B', bmp[1] = 'M', bmp[14] = 40, bmp[18] = 40, bmp[22] = 20;
  const struct {
    const char* file;
    std::string bytes;
    bool inFrame;
    ui::Size size;  // of the picture
  } cases[] = {
      {"logo.bmp", bmp, false, {40, 20}},
      {"logo.gif", GifOf(120, 60), true, {120, 60}},
      {"logo.png", support::FileBytes(support::kPngPicture), true, {30, 20}},
      {"logo.jpg", support::FileBytes(support::kJpegPicture), true, {24, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    support::TestFolder folder;
    ASSERT_TRUE(platform::ChangeFolder(folder.Path()));
    support::SetupPayload payload = SmallSetup(false, std::string("Logo File=") + c.file + "\nLogo Pos=Center\n");
    payload.files.emplace_back(c.file, c.bytes);
    support::WriteSetupFolder(folder.Path(), payload);
    ASSERT_TRUE(Start());
    TDisplayScreen& screen = Screen();
    EXPECT_EQ(screen.ImageHolder1->Visible(), c.inFrame);
    EXPECT_EQ(screen.LogoImage2->Visible(), !c.inFrame);
    // The same centring as the helpers: half the shown size, rounded toward zero, subtracted from
    // the screen centre.
    const ui::Size shown = c.inFrame ? GifLogoFrame(c.size) : c.size;
    const ui::Rect place = {400 - shown.Width / 2, 300 - shown.Height / 2, shown.Width, shown.Height};
    EXPECT_EQ(c.inFrame ? screen.ImageHolder1->Bounds() : screen.LogoImage2->Bounds(), place);
    // Ends this case's program so the next case starts its own.
    program.reset();
  }
  ASSERT_TRUE(platform::ChangeFolder(setupDir.Path()));
}

TEST_F(WizardTest, AnUnreadableLogoIsHiddenAndTheBuiltInPictureTiles) {
  support::SetupPayload payload =
      SmallSetup(false, "Logo File=logo.gif\nDisplay Style=Tile Bitmap Image\nBitMap=missing.bmp\n");
  payload.files.emplace_back("logo.gif", "not a picture");
  ASSERT_TRUE(StartWith(payload));
  TDisplayScreen& screen = Screen();
  EXPECT_FALSE(screen.ImageHolder1->Visible());
  EXPECT_FALSE(screen.LogoImage2->Visible());
  EXPECT_EQ(screen.ImageHolder1->Bounds().Width, 1000);
  // The missing BitMap file leaves the built-in background picture, tiled as the style asks.
  EXPECT_EQ(screen.SetupScreen->BackGroundEffect(), ui::bdTileImage);
  EXPECT_EQ(screen.SetupScreen->Bitmap(), ui::PictureSource::Builtin(ui::kBackgroundPicture.name));
}

TEST_F(WizardTest, TheScreenIsLaidOutForItsSize) {
  backend.SetScreenSize({1024, 768});
  // "Horiz In" is not a name EffectForDisplayStyle accepts, so the effect checked below stays
  // bdHorzIn.
  ASSERT_TRUE(StartWith(SmallSetup(false, "Text Line 1 Font Height=-40\nDisplay Style=Horiz In\n")));
  TDisplayScreen& screen = Screen();
  // The same centring as the CenteredPlace test for a 1024 x 768 screen.
  EXPECT_EQ(screen.Wizard->Bounds(), (ui::Rect{292, 248, 441, 273}));
  EXPECT_EQ(screen.TextInfo1->Bounds().Height, 40 + 5 + 1);  // the line, its leading and the shadow
  // The second heading line starts 2 below the first, which begins at 8 and is 46 high.
  EXPECT_EQ(screen.TextInfo2->Top(), 8 + 46 + 2);
  EXPECT_EQ(screen.TextInfo3->Top(), screen.TextInfo2->Top() + screen.TextInfo2->Height() + 2);
  // The bottom line spans the whole screen and ends at its lower edge.
  EXPECT_EQ(screen.TextInfo4->Bounds().Top + screen.TextInfo4->Height(), 768);
  EXPECT_EQ(screen.TextInfo4->Width(), 1024);
  EXPECT_EQ(screen.SetupScreen->BackGroundEffect(), ui::bdHorzIn);
  // The notebook is inset 5 from the wizard's left and top; its width is 441 - 10.
  EXPECT_EQ(screen.Notebook1->Bounds(), (ui::Rect{5, 5, 431, 222}));
}

// Another monitor size (a display change) or scale lays the screen out
// again; the install page's panel keeps above the bottom line.
TEST_F(WizardTest, TheScreenIsLaidOutAgainWhenTheDisplayChanges) {
  ASSERT_TRUE(StartWith(SmallSetup(false, "Logo Pos=Bottom Right\n")));
  TDisplayScreen& screen = Screen();
  screen.Form().Rearrange({0, 0, 1024, 768}, false);
  EXPECT_EQ(screen.Wizard->Bounds(), (ui::Rect{292, 248, 441, 273}));
  EXPECT_EQ(screen.TextInfo4->Top() + screen.TextInfo4->Height(), 768);
  // The Bottom Right logo keeps 5 from the right edge of the new, wider screen.
  EXPECT_EQ(screen.ImageHolder1->Left(), 1024 - (screen.ImageHolder1->Width() + 5));

  ui::Rect duringTheRun;
  screen.RunInstallation = [&] {
    screen.Form().Rearrange({0, 0, 1280, 1024}, true);
    duringTheRun = screen.Wizard->Bounds();
    screen.Notebook1->SetPageIndex(kFinishedPage);
  };
  for (int i = 0; i < 3; ++i) Click(*screen.Next1);
  // During the run the wizard shrinks to 300 x 130, centred across the 1280-wide screen and ending
  // 15 above the bottom line.
  EXPECT_EQ(duringTheRun, (ui::Rect{640 - 150, screen.TextInfo4->Top() - 130 - 15, 300, 130}));
  screen.Form().Rearrange({0, 0, 1280, 1024}, true);
  // On the Finished page the 440 x 230 wizard is centred on the new 1280 x 1024 screen.
  EXPECT_EQ(screen.Wizard->Bounds(), (ui::Rect{640 - 220, 512 - 115, 440, 230}));
}

}  // namespace
}  // namespace wizard
