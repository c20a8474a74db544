/*
 * Drives the ui controls through a headless backend with a 1024 by 768 screen and checks layout,
 * events, who may take input, scripted dialogs, picture sizes and folder browsing. Each test
 * builds on a fresh Form made on that backend. The backend stands in for dialogs and records every
 * one it shows. TearDown fails a test if the backend met a dialog it was not told to expect, or if
 * a scripted answer was never used, so each test must consume exactly the answers it scripts. Many
 * checks need ShowForm first, because hidden forms neither lay out as shown nor take a person's
 * input.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "tests/support/test_folder.h"
#include "ui/buttons.h"
#include "ui/folder_edit.h"
#include "ui/form.h"
#include "ui/headless/headless_backend.h"
#include "ui/panels.h"
#include "ui/pictures.h"
#include "ui/progress_controls.h"
#include "ui/text_controls.h"
#include "platform/files.h"

namespace ui {
namespace {

class ControlsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_TRUE(backend.Surprises().empty());
    EXPECT_EQ(backend.UnusedAnswers(), 0u);
  }
  // The backend is declared before the form, so it is built first for Form::Create and destroyed
  // after the form.
  headless::HeadlessBackend backend{{1024, 768}};
  std::unique_ptr<Form> form = Form::Create(backend);
};

TEST_F(ControlsTest, MaximizedFormCoversTheScreenAndRunsItsEvents) {
  int resized = 0, shown = 0;
  form->OnResize = [&] { ++resized; };
  form->OnShow = [&] { ++shown; };
  // Maximizing a form that is not shown yet only marks it. ShowForm then lays it over the whole
  // screen and fires OnResize and OnShow once each.
  form->SetMaximized(true);
  EXPECT_FALSE(form->Visible());
  form->ShowForm();
  EXPECT_EQ(form->Bounds(), (Rect{0, 0, 1024, 768}));
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(shown, 1);
  // The monitor changed size, then its scale: the form is laid out again
  // each time, also when its size in units stays.
  form->Rearrange({0, 0, 1280, 1024}, false);
  EXPECT_EQ(form->Bounds(), (Rect{0, 0, 1280, 1024}));
  form->Rearrange({0, 0, 1280, 1024}, true);
  EXPECT_EQ(resized, 3);
}

TEST_F(ControlsTest, CloseAsksFirstAndHappensOnce) {
  bool allow = false;
  int closed = 0;
  // OnCloseQuery can veto the close through canClose. The first Close is refused and the form
  // stays open; once allowed, the second Close closes it; the third finds it already closed and
  // fires OnClose no more.
  form->OnCloseQuery = [&](bool& canClose) { canClose = allow; };
  form->OnClose = [&] { ++closed; };
  form->ShowForm();
  form->Close();
  EXPECT_FALSE(form->Closed());
  allow = true;
  form->Close();
  form->Close();
  EXPECT_TRUE(form->Closed());
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(closed, 1);
}

TEST_F(ControlsTest, DockedChildrenShareTheInsideOfTheFrame) {
  Panel& panel = form->Add<Panel>();
  // A frame 5 wide leaves an inside of 431 by 263 starting at 5,5.
  panel.SetFrame(Bevel::Raised, Bevel::Lowered, 3);
  panel.SetBounds({96, 112, 441, 273});
  Panel& bar = panel.Add<Panel>();
  bar.SetSize(0, 41);
  bar.SetAlign(Align::Bottom);
  Notebook& notebook = panel.Add<Notebook>();
  notebook.SetAlign(Align::Client);
  EXPECT_EQ(panel.FrameWidth(), 5);
  // The bar takes the bottom 41 of the inside, so its top is 5 + 263 - 41 = 227. The
  // client-aligned notebook gets the 222 rows above it.
  EXPECT_EQ(bar.Bounds(), (Rect{5, 227, 431, 41}));
  EXPECT_EQ(notebook.Bounds(), (Rect{5, 5, 431, 222}));

  // The new inside is 290 by 120, so the notebook gets 120 - 41 = 79 rows. Once the bar is hidden,
  // the notebook takes all 120.
  panel.SetSize(300, 130);
  EXPECT_EQ(notebook.Bounds(), (Rect{5, 5, 290, 79}));
  bar.Hide();
  EXPECT_EQ(notebook.Bounds(), (Rect{5, 5, 290, 120}));
}

TEST_F(ControlsTest, NotebookShowsOnePageAndReportsChanges) {
  Notebook& notebook = form->Add<Notebook>();
  NotebookPage& first = notebook.AddPage("first");
  NotebookPage& second = notebook.AddPage("second");
  Label& onSecond = second.Add<Label>();
  int changes = 0;
  notebook.OnPageChanged = [&] { ++changes; };
  form->ShowForm();
  EXPECT_EQ(notebook.PageIndex(), 0);
  EXPECT_TRUE(first.Showing());
  EXPECT_FALSE(onSecond.Showing());

  notebook.SetPageIndex(1);
  // Setting the page already shown, or index 2 when only pages 0 and 1 exist, changes nothing, so
  // OnPageChanged fires once.
  notebook.SetPageIndex(1);
  notebook.SetPageIndex(2);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(onSecond.Showing());
  EXPECT_FALSE(first.Visible());
  // FindControl finds the page by the caption it was added with.
  EXPECT_EQ(FindControl(*form, "second"), &second);
}

TEST_F(ControlsTest, LabelsSizeThemselvesToTheirText) {
  Label& label = form->Add<Label>();
  label.SetFont({"Arial", -16, 0, clBlack});
  // At height -16 each character takes 8 units, so "abcd" is 32 wide and 18 high.
  label.SetCaption("abcd");
  EXPECT_EQ(label.Width(), 32);
  EXPECT_EQ(label.Height(), 18);

  ShadowLabel& shadowed = form->Add<ShadowLabel>();
  shadowed.SetFont({"Arial", -32, 0, clWhite});
  shadowed.SetCaption("ab");
  // "ab" at -32 takes 32 by the same measure; the shadowed label comes out one unit larger each
  // way.
  EXPECT_EQ(shadowed.Width(), 33);
  EXPECT_EQ(shadowed.Height(), 37);
  EXPECT_TRUE(shadowed.Transparent());

  Label& wrapped = form->Add<Label>();
  wrapped.SetBounds({0, 0, 40, 10});
  wrapped.SetWordWrap(true);
  wrapped.SetFont({"Arial", -8, 0, clBlack});
  // At -8 a character takes 4 units, so 40 units hold 10. "one two three" is 13 characters, so it
  // breaks into two lines of 9 units each.
  wrapped.SetCaption("one two three");  // 10 characters a line
  EXPECT_EQ(wrapped.Width(), 40);
  EXPECT_EQ(wrapped.Height(), 2 * 9);

  // Characters take room, not the bytes of their UTF-8 form.
  Label& accented = form->Add<Label>();
  accented.SetFont({"Arial", -8, 0, clBlack});
  accented.SetCaption("Zo\u00EB Caf\u00E9 \u6771\u4EAC");  // 11 characters in 17 bytes
  EXPECT_EQ(accented.Width(), 11 * 4);
  Label& wrappedCjk = form->Add<Label>();
  wrappedCjk.SetBounds({0, 0, 40, 10});
  wrappedCjk.SetWordWrap(true);
  wrappedCjk.SetFont({"Arial", -8, 0, clBlack});
  // The nine characters take 9 * 4 = 36 units, which fits in 40, so there is one line of height 9.
  wrappedCjk.SetCaption("\u6771\u4EAC\u6771\u4EAC \u6771\u4EAC\u6771\u4EAC");  // 9 characters: one line
  EXPECT_EQ(wrappedCjk.Height(), 9);
}

TEST_F(ControlsTest, BottomDockedLabelKeepsToTheBottomWhenItsFontGrows) {
  form->SetBounds({0, 0, 800, 600});
  ShadowLabel& line = form->Add<ShadowLabel>();
  line.SetAlign(Align::Bottom);
  line.SetFont({"Times New Roman", -13, 0, clWhite});
  // A bottom-docked label keeps its bottom edge at 600 and grows upward: 15 high at -13, then 28
  // high at -24.
  EXPECT_EQ(line.Bounds(), (Rect{0, 600 - 15, 800, 15}));
  line.SetFont({"Times New Roman", -24, 0, clWhite});
  EXPECT_EQ(line.Bounds(), (Rect{0, 600 - 28, 800, 28}));
}

TEST_F(ControlsTest, RadioButtonsOfOneParentFormAGroup) {
  form->ShowForm();
  Panel& other = form->Add<Panel>();
  RadioButton& a = form->Add<RadioButton>();
  RadioButton& b = form->Add<RadioButton>();
  RadioButton& elsewhere = other.Add<RadioButton>();
  // Only radio buttons with the same parent form a group. Checking b as the user unchecks a, on
  // the form, but not elsewhere, in the panel, and fires b's OnClick once.
  elsewhere.SetChecked(true);
  a.SetChecked(true);
  int clicks = 0;
  b.OnClick = [&] { ++clicks; };
  b.SetCheckedByUser();
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  EXPECT_TRUE(elsewhere.Checked());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, AHandlerMayDetachItselfWhileItRuns) {
  form->ShowForm();
  Button& button = form->Add<Button>();
  std::string seen = "captured state";
  int clicks = 0;
  // The handler clears OnClick and then still reads its captured copy of seen. The click must keep
  // the running handler alive until it returns, and the second Click then finds no handler.
  button.OnClick = [&button, &clicks, seen] {
    button.OnClick = nullptr;
    clicks += seen == "captured state";
  };
  button.Click();
  button.Click();
  EXPECT_EQ(clicks, 1);
}

// What a person cannot reach takes no click, however late a click that
// Windows had queued arrives.
TEST_F(ControlsTest, OnlyReachableControlsTakeAPersonsInput) {
  Panel& panel = form->Add<Panel>();
  Button& button = panel.Add<Button>();
  CheckBox& box = panel.Add<CheckBox>();
  RadioButton& radio = panel.Add<RadioButton>();
  int clicks = 0;
  button.OnClick = [&] { ++clicks; };
  // The cases run in order, each arrange acting on the state the one before left. For example, the
  // panel is disabled on a form the second case already showed.
  const struct {
    const char* state;
    std::function<void()> arrange;
    bool reachable;
  } cases[] = {
      {"the form not shown yet", [] {}, false},
      {"everything shown and enabled", [&] { form->ShowForm(); }, true},
      {"the panel disabled", [&] { panel.SetEnabled(false); }, false},
      {"the panel enabled, the controls disabled",
       [&] {
         panel.SetEnabled(true);
         for (Control* control : std::initializer_list<Control*>{&button, &box, &radio}) control->SetEnabled(false);
       },
       false},
      {"the controls enabled, the panel hidden",
       [&] {
         for (Control* control : std::initializer_list<Control*>{&button, &box, &radio}) control->SetEnabled(true);
         panel.Hide();
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    c.arrange();
    clicks = 0;
    // Each case resets box and radio to unchecked, so Checked afterwards shows whether the user
    // action was taken. Reachable is asked only of the button; the box and radio must follow the
    // same rule.
    box.SetChecked(false);
    radio.SetChecked(false);
    EXPECT_EQ(button.Reachable(), c.reachable);
    button.Click();
    box.SetCheckedByUser(true);
    radio.SetCheckedByUser();
    EXPECT_EQ(clicks, c.reachable ? 1 : 0);
    EXPECT_EQ(box.Checked(), c.reachable);
    EXPECT_EQ(radio.Checked(), c.reachable);
  }
}

TEST_F(ControlsTest, AControlIsAnnouncedByItsCaptionWithoutTheAcceleratorMark) {
  Button& button = form->Add<Button>();
  const struct {
    const char* caption;
    const char* name;
  } cases[] = {{"&Next >>", "Next >>"}, {"<< &Back", "<< Back"}, {"Save && Exit", "Save & Exit"}, {"Odd&", "Odd"}};
  for (const auto& c : cases) {
    button.SetCaption(c.caption);
    EXPECT_EQ(button.AccessibleName(), c.name) << c.caption;
  }
  // An accessible name set explicitly replaces the one taken from the caption.
  button.SetAccessibleName("Browse for Directory");
  EXPECT_EQ(button.AccessibleName(), "Browse for Directory");
  EXPECT_TRUE(button.TakesFocus());
  EXPECT_FALSE(form->Add<Label>().TakesFocus());
}

TEST_F(ControlsTest, ProgressStaysWithinItsRange) {
  ProgressBar& bar = form->Add<ProgressBar>();
  bar.SetRange(0, 5);
  // Steps of 3 give 3 and then 6, which is held at the top, 5. Shrinking the range to 0..2 pulls
  // the position down to 2, and -1 is raised to 0.
  bar.StepBy(3);
  bar.StepBy(3);
  EXPECT_EQ(bar.Position(), 5);
  bar.SetRange(0, 2);
  EXPECT_EQ(bar.Position(), 2);
  bar.SetPosition(-1);
  EXPECT_EQ(bar.Position(), 0);
}

TEST_F(ControlsTest, MessageLoopTicksTimersUntilTheMainFormCloses) {
  Application application(backend);
  application.SetMainForm(form.get());
  Timer& timer = form->Add<Timer>();
  int ticks = 0;
  timer.OnTimer = [&] {
    if (++ticks == 3) form->Close();
  };
  form->ShowForm();
  application.Run();  // nothing running: returns at once
  EXPECT_EQ(ticks, 0);
  // Once the timer runs, the loop ticks it until the third tick closes the main form, and Run
  // returns with the application finished.
  timer.SetRunning(true);
  application.Run();
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(application.Finished());
}

TEST_F(ControlsTest, DialogsAnswerFromTheScriptAndRecordSurprises) {
  // This uses a separate backend, so its deliberate surprises do not reach the fixture's TearDown
  // checks.
  headless::HeadlessBackend strict;
  strict.ExpectRetry("Missing disk", false);
  EXPECT_FALSE(strict.AskRetry("Missing disk"));
  strict.ShowMessage("Nobody expects this");
  strict.ExpectMessage("Other text");
  // "Nobody expects this" was never scripted, so it is the first surprise. "Other text" is
  // expected but "Yet another" is shown, which is the second surprise and leaves one answer
  // unused. All three messages count as dialogs.
  strict.ShowMessage("Yet another");
  EXPECT_EQ(strict.Surprises().size(), 2u);
  EXPECT_EQ(strict.UnusedAnswers(), 1u);
  EXPECT_EQ(strict.Dialogs().size(), 3u);
}

TEST_F(ControlsTest, PictureSizesComeFromFileHeaders) {
  support::TestFolder folder;
  std::string gif = "GIF89a";
  // These are the GIF's width and height as little-endian 16-bit values after the 6-byte
  // signature: 0x78 is 120 and 0x3C is 60.
  gif += std::string("\x78\x00\x3c\x00", 4);
  support::WriteWholeFile(folder.Path() + "logo.gif", gif);
  std::string bmp(54, '\0');
  // The header size 40 is at offset 14 and the width 33 at 18. The height bytes F6 FF FF FF are
  // -10, meaning 10 rows stored top-down.
  bmp[0] = 'B', bmp[1] = 'M', bmp[14] = 40, bmp[18] = 33, bmp[22] = static_cast<char>(0xF6),
  bmp[23] = bmp[24] = bmp[25] = static_cast<char>(0xFF);  // height -10: top-down
  support::WriteWholeFile(folder.Path() + "logo.bmp", bmp);
  support::WriteWholeFile(folder.Path() + "logo.png", "\x89PNG....................");

  Picture& picture = form->Add<Picture>();
  // With AutoSize on, loading sets the picture's bounds to the size read from the file header.
  picture.SetAutoSize(true);
  picture.Load(PictureSource::File(folder.Path() + "logo.bmp"));
  EXPECT_EQ(picture.Bounds(), (Rect{0, 0, 33, 10}));
  GifView& gifView = form->Add<GifView>();
  gifView.Load(PictureSource::File(folder.Path() + "logo.gif"));
  EXPECT_EQ(gifView.PictureSize(), (Size{120, 60}));
  // A failed Load throws EPictureError and leaves the picture with no source, as does a missing
  // file or an unknown built-in name.
  EXPECT_THROW(picture.Load(PictureSource::File(folder.Path() + "logo.png")), EPictureError);
  EXPECT_TRUE(picture.Source().Empty());
  EXPECT_THROW(picture.Load(PictureSource::File(folder.Path() + "missing.bmp")), EPictureError);
  EXPECT_THROW(picture.Load(PictureSource::Builtin("no such")), EPictureError);
}

TEST_F(ControlsTest, BrowsingCreatesTheNamedFolderOnlyWhenConfirmed) {
  support::TestFolder folder;
  FolderEdit& edit = form->Add<FolderEdit>();
  edit.SetText(folder.Path() + "kept");
  // When the person refuses the browse dialog, the text keeps its old folder and the offered
  // folder is not created.
  backend.ExpectBrowse(false, folder.Path() + "refused");
  edit.Browse();
  EXPECT_EQ(edit.Text(), folder.Path() + "kept");
  EXPECT_FALSE(platform::FolderExists(folder.Path() + "refused"));

  int changes = 0;
  edit.OnChange = [&] { ++changes; };
  // A confirmed choice replaces the text, creates both nested folders, and fires OnChange exactly
  // once.
  backend.ExpectBrowse(true, folder.Path() + "new\\deeper");
  edit.Browse();
  EXPECT_EQ(edit.Text(), folder.Path() + "new\\deeper");
  EXPECT_TRUE(platform::FolderExists(folder.Path() + "new\\deeper"));
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace ui
