// The setup screen's configurable look: heading lines, colours, logo,
// background picture and effect, applied each time a configuration loads.
#include <initializer_list>

#include "app/Routines.h"
#include "wizard/Ins2.h"
#include "wizard/screen_layout.h"

namespace wizard {

void TDisplayScreen::LoadSetupConfig(const std::string& folder) {
  const config::SetupConfig config = config::LoadSetupConfig(folder, state_, windowsDir_);
  ApplyScreenConfig(config);
  // The holder starts hidden; only a non-bitmap logo that loads shows it again.
  ImageHolder1->Hide();
  LoadLogo1Click();
  if (!state_.BitmapFile.empty()) {
    try {
      // The path is folder and file name joined with no separator added.
      SetupScreen->SetBitmap(ui::PictureSource::File(folder + state_.BitmapFile));
    } catch (const ui::EPictureError&) {
      // The screen keeps its previous picture.
    }
  }
  AdjustFonts1Click();
  LogoPosChanges1Click();
  DisplayStyleChanges1Click();
}

void TDisplayScreen::ApplyScreenConfig(const config::SetupConfig& config) {
  ui::ShadowLabel* lines[] = {TextInfo1, TextInfo2, TextInfo3, TextInfo4};
  for (size_t i = 0; i < config::kHeadingLineCount; ++i) {
    const config::HeadingLineConfig& keys = config.HeadingLines[i];
    lines[i]->SetCaption(keys.Text);
    // Each line's pixels per inch is passed by reference; a FontPitch key changes it, and the new
    // value stays for later loads.
    lines[i]->SetFont(ApplyHeadingFont(lines[i]->GetFont(), headingPixelsPerInch_[i], keys));
    // The shadow colour changes only when the key is present, and the shadow size stays the same.
    if (keys.ShadowColor) lines[i]->SetShadow(*keys.ShadowColor, lines[i]->ShadowSize());
  }
  SetupScreen->SetColors(config.FromColor, config.ToColor);
  ImageHolder1->SetColor(config.ImageBorderColor);
  CreateFolder->SetCaption(state_.DesktopFolder);
  Main_Dir->SetText(state_.MainDirText);
  ShowFinishedChoices();
}

void TDisplayScreen::ShowFinishedChoices() {
  // The restart option is shown or hidden but never checked here. Launch is checked when an
  // application is set, and Return to Windows otherwise.
  reboot->SetVisible(state_.RebootOption);
  ReturnToWIndows->Show();
  const bool launch = !state_.LaunchApplication.empty();
  LaunchItOption->SetVisible(launch);
  LaunchIt->SetVisible(launch);
  if (launch) {
    LaunchIt->SetCaption(state_.LaunchApplication);
    LaunchItOption->SetChecked(true);
  } else {
    ReturnToWIndows->SetChecked(true);
  }
}

// Text measures anew with the screen's scale: the licence page's first line
// may now take two.
void TDisplayScreen::PlaceLicenceText() {
  LicenseMemo->SetBounds(LicenceTextPlace(Label3->Top() + Label3->Height()));
}

void TDisplayScreen::AdjustFonts1Click() {
  const HeadingTops tops = StackHeadingLines(TextInfo1->Top(), TextInfo1->Height(), TextInfo2->Height());
  TextInfo2->SetTop(tops.second);
  TextInfo3->SetTop(tops.third);
  // All heading lines are moved to left 8, whatever their configured place.
  for (ui::ShadowLabel* line : {TextInfo1, TextInfo2, TextInfo3, TextInfo4}) line->SetLeft(8);
}

void TDisplayScreen::LogoPosChanges1Click() {
  const LogoFrame frame = {{SetupScreen->Width(), SetupScreen->Height()},
                           {ImageHolder1->Width(), ImageHolder1->Height()},
                           TextInfo3->Top() + TextInfo3->Height(),
                           TextInfo4->Top()};
  // A LogoPos that LogoPlace does not know leaves the holder where it is; the bitmap logo moves to
  // the same place.
  const Point place = LogoPlace(state_.LogoPos, frame).value_or(Point{ImageHolder1->Left(), ImageHolder1->Top()});
  ImageHolder1->SetPlace(place.Left, place.Top);
  LogoImage2->SetPlace(place.Left, place.Top);
}

void TDisplayScreen::LoadLogo1Click() {
  ImageHolder1->SetSize(1000, 1000);
  // With alignment off and auto-size on, each picture takes its own size when it loads, and the
  // holder is then sized from it.
  for (ui::PictureControl* logo : std::initializer_list<ui::PictureControl*>{LogoImage, LogoImage2}) {
    logo->SetAlign(ui::Align::None);
    logo->SetAutoSize(true);
  }
  ImageHolder1->Hide();
  LogoImage2->Hide();
  if (!state_.LogoFile.empty()) {
    const ui::PictureSource file = ui::PictureSource::File(state_.ExtractDir + state_.LogoFile);
    try {
      // A bitmap shows as the transparent LogoImage2, with the holder sized to it but left hidden.
      // Any other file loads into LogoImage inside the holder, with a 4-unit frame on each side.
      if (IsBitmapLogo(state_.LogoFile)) {
        LogoImage2->Load(file);
        LogoImage2->SetTransparent(true);
        form_->Repaint();
        ImageHolder1->SetSize(LogoImage2->PictureSize().Width, LogoImage2->PictureSize().Height);
        LogoImage2->Show();
      } else {
        LogoImage->Load(file);
        const ui::Size frame = GifLogoFrame(LogoImage->PictureSize());
        ImageHolder1->SetSize(frame.Width, frame.Height);
        LogoImage->SetAlign(ui::Align::Client);
        ImageHolder1->Show();
      }
    } catch (const ui::EPictureError&) {
      // A failed load leaves the holder hidden, and LogoImage2 stays hidden because it is shown
      // only after a successful load.
      ImageHolder1->Hide();
    }
  }
  LogoPosChanges1Click();
}

void TDisplayScreen::DisplayStyleChanges1Click() {
  // A display style with no match leaves the current effect in place.
  if (const auto effect = EffectForDisplayStyle(state_.DisplayStyle)) SetupScreen->SetBackGroundEffect(*effect);
}

// A change of the screen's size or scale during the install keeps the
// install page's panel above the bottom line.
void TDisplayScreen::FormResize() {
  // Layout reruns in the same order as after a load: the panel, the licence text, the heading
  // stack, the logo and the effect.
  PlaceWizard();
  PlaceLicenceText();
  AdjustFonts1Click();
  LogoPosChanges1Click();
  DisplayStyleChanges1Click();
}

}  // namespace wizard
