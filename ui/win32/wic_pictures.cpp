// Picture decoding through WIC.
#include "ui/win32/wic_pictures.h"

#include <windows.h>
#include <wincodec.h>

#include "platform/win32/wide_text.h"
#include "ui/win32/com_pointer.h"

namespace ui::win32 {
namespace {

// Creates a fresh WIC factory on each call; when CoCreateInstance fails (for instance when COM was
// not entered on this thread), the pointer stays empty and every caller tests for that before
// going on.
ComPointer<IWICImagingFactory> Factory() {
  ComPointer<IWICImagingFactory> factory;
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                   reinterpret_cast<void**>(factory.Receive()));
  return factory;
}

// The UTF-8 path is widened for the W-only WIC call. On failure the decoder comes back empty, and
// ReadFirstFrame and LoadAnimation both check it. Metadata is read only when asked for, which
// suits the few GIF fields taken below.
ComPointer<IWICBitmapDecoder> DecoderForFile(IWICImagingFactory* factory, const std::string& path) {
  ComPointer<IWICBitmapDecoder> decoder;
  factory->CreateDecoderFromFilename(platform::WideFromUtf8(path).c_str(), nullptr, GENERIC_READ,
                                     WICDecodeMetadataCacheOnDemand, decoder.Receive());
  return decoder;
}

// frame converted to 32-bit BGRA by the factory's own converter: the
// factory comes through COM from System32, where windowscodecs.dll's
// WICConvertBitmapSource would put the DLL into setup.exe's import table.
ComPointer<IWICFormatConverter> ToBgra(IWICImagingFactory* factory, IWICBitmapSource* frame) {
  // An empty converter is returned when either creating or initialising it fails, so ReadPixels
  // needs only one null test.
  ComPointer<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(converter.Receive())) ||
      FAILED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeMedianCut)))
    return {};
  return converter;
}

// Reads frame's pixels as 32-bit BGRA (0xAARRGGBB in memory).
bool ReadPixels(IWICImagingFactory* factory, IWICBitmapSource* frame, Picture& picture) {
  // Rows are copied with a stride of width * 4 bytes into one GifPixel per pixel; a 3 x 2 frame
  // gives a 12-byte stride and a 24-byte buffer of 6 pixels.
  ComPointer<IWICFormatConverter> converted = ToBgra(factory, frame);
  UINT width = 0, height = 0;
  if (!converted || FAILED(converted->GetSize(&width, &height))) return false;
  Picture result{static_cast<int>(width), static_cast<int>(height),
                 std::vector<GifPixel>(static_cast<size_t>(width) * height)};
  if (FAILED(converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(result.pixels.size() * 4),
                                   reinterpret_cast<BYTE*>(result.pixels.data()))))
    return false;
  // picture is assigned only after CopyPixels succeeded, so on any failure the caller's Picture is
  // left as it was.
  picture = std::move(result);
  return true;
}

bool ReadFirstFrame(IWICImagingFactory* factory, IWICBitmapDecoder* decoder, Picture& picture) {
  ComPointer<IWICBitmapFrameDecode> frame;
  // The && chain stops at the first failure, so a null decoder from DecoderForFile never reaches
  // GetFrame.
  return decoder && SUCCEEDED(decoder->GetFrame(0, frame.Receive())) && ReadPixels(factory, frame.Get(), picture);
}

int MetadataNumber(IWICMetadataQueryReader* reader, const wchar_t* name, int fallback) {
  // Unsigned 1-, 2- and 4-byte values are taken, and any other type, a missing name or a null
  // reader gives fallback. PropVariantInit makes the final PropVariantClear valid on every path,
  // including when the read failed.
  PROPVARIANT value;
  PropVariantInit(&value);
  int result = fallback;
  if (reader && SUCCEEDED(reader->GetMetadataByName(name, &value))) {
    if (value.vt == VT_UI2) result = value.uiVal;
    else if (value.vt == VT_UI1) result = value.bVal;
    else if (value.vt == VT_UI4) result = static_cast<int>(value.ulVal);
  }
  PropVariantClear(&value);
  return result;
}

ComPointer<IWICMetadataQueryReader> QueryReader(IWICBitmapFrameDecode* frame) {
  ComPointer<IWICMetadataQueryReader> reader;
  // The reader may stay null when the frame has no metadata; MetadataNumber then returns each
  // fallback.
  frame->GetMetadataQueryReader(reader.Receive());
  return reader;
}

GifDisposal DisposalOf(int code) {
  // The GIF graphic control codes: 2 clears the frame's area to the background, 3 restores what
  // was there before, and 0, 1 and unknown codes keep the frame.
  switch (code) {
    case 2: return GifDisposal::Background;
    case 3: return GifDisposal::Previous;
    default: return GifDisposal::Keep;
  }
}

bool ReadGifFrame(IWICImagingFactory* factory, IWICBitmapFrameDecode* decoded, GifFrame& frame) {
  Picture pixels;
  if (!ReadPixels(factory, decoded, pixels)) return false;
  auto reader = QueryReader(decoded);
  // The offset of the frame inside the logical screen, 0 when absent, so that GifComposer can
  // place a frame smaller than the screen.
  frame.left = MetadataNumber(reader.Get(), L"/imgdesc/Left", 0);
  frame.top = MetadataNumber(reader.Get(), L"/imgdesc/Top", 0);
  frame.width = pixels.width;
  frame.height = pixels.height;
  frame.pixels = std::move(pixels.pixels);
  frame.disposal = DisposalOf(MetadataNumber(reader.Get(), L"/grctlext/Disposal", 0));
  // GIF delays are in hundredths of a second, so a stored 7 becomes 70 ms. A missing value gives
  // 0, which LoadAnimation passes through GifDisplayDelayMs.
  frame.delayMs = MetadataNumber(reader.Get(), L"/grctlext/Delay", 0) * 10;
  return true;
}

// The logical screen of a GIF, or the first frame's size for other files.
void ScreenSize(IWICBitmapDecoder* decoder, IWICBitmapFrameDecode* first, int& width, int& height) {
  ComPointer<IWICMetadataQueryReader> reader;
  // For decoders other than GIF, the /logscrdesc names are not found, or the reader stays null, so
  // the first frame's size is used instead.
  decoder->GetMetadataQueryReader(reader.Receive());
  UINT frameWidth = 0, frameHeight = 0;
  first->GetSize(&frameWidth, &frameHeight);
  width = MetadataNumber(reader.Get(), L"/logscrdesc/Width", static_cast<int>(frameWidth));
  height = MetadataNumber(reader.Get(), L"/logscrdesc/Height", static_cast<int>(frameHeight));
}

}  // namespace

bool LoadPicture(const std::string& path, Picture& picture) {
  auto factory = Factory();
  return factory && ReadFirstFrame(factory.Get(), DecoderForFile(factory.Get(), path).Get(), picture);
}

bool LoadPicture(std::span<const uint8_t> bytes, Picture& picture) {
  auto factory = Factory();
  ComPointer<IWICStream> stream;
  ComPointer<IWICBitmapDecoder> decoder;
  // Empty input is refused before any stream is made. The stream reads straight from bytes, which
  // stay valid because decoding ends within this call.
  return factory && !bytes.empty() && SUCCEEDED(factory->CreateStream(stream.Receive())) &&
         SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))) &&
         SUCCEEDED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                    decoder.Receive())) &&
         ReadFirstFrame(factory.Get(), decoder.Get(), picture);
}

bool LoadAnimation(const std::string& path, Animation& animation) {
  auto factory = Factory();
  if (!factory) return false;
  auto decoder = DecoderForFile(factory.Get(), path);
  UINT count = 0;
  ComPointer<IWICBitmapFrameDecode> first;
  if (!decoder || FAILED(decoder->GetFrameCount(&count)) || count == 0 ||
      FAILED(decoder->GetFrame(0, first.Receive())))
    return false;
  Animation result;
  ScreenSize(decoder.Get(), first.Get(), result.width, result.height);
  // Frames are composed in order, each onto what the earlier ones left according to their
  // disposal, so every entry pushed below is a whole screen.
  GifComposer composer(result.width, result.height);
  for (UINT i = 0; i < count; ++i) {
    ComPointer<IWICBitmapFrameDecode> decoded;
    GifFrame frame;
    // Frames after the first unreadable one are dropped, and those already composed are kept.
    if (FAILED(decoder->GetFrame(i, decoded.Receive())) || !ReadGifFrame(factory.Get(), decoded.Get(), frame))
      break;  // show the frames that could be read
    result.frames.push_back({result.width, result.height, composer.Add(frame)});
    result.delaysMs.push_back(GifDisplayDelayMs(frame.delayMs));
  }
  // Only when not even the first frame could be read does the call fail, and animation is then
  // left untouched.
  if (result.frames.empty()) return false;
  animation = std::move(result);
  return true;
}

void MakeBottomLeftColourTransparent(Picture& picture) {
  if (picture.pixels.empty()) return;
  // Index of the first pixel of the last row: for a 4 x 3 picture, (3 - 1) * 4 = 8. The key
  // includes alpha, and matching pixels become 0, fully transparent.
  GifPixel key = picture.pixels[static_cast<size_t>(picture.height - 1) * picture.width];
  for (auto& pixel : picture.pixels)
    if (pixel == key) pixel = 0;
}

}  // namespace ui::win32
