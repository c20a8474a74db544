// The -lh5- match finder against a search of the whole window, with each way
// of searching, and the ways against each other where the adaptive search
// changes its mind.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compress/lh5_match_finder.h"
#include "tests/support/sample_data.h"

namespace compress::lh5 {
namespace {

using Bytes = std::vector<uint8_t>;

// Text laid out as the encoder lays it out: room for a window before the
// first string, and look-ahead after the last one filled with bytes that
// strings near the end still compare.
struct Text {
  static constexpr int kFirst = kWindowSize - 1;

  explicit Text(const Bytes& data) : bytes(kFirst, 'x') {
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.resize(bytes.size() + kMaxMatch + kComparePad, 'y');
    end = kFirst + static_cast<int>(data.size());
  }

  Bytes bytes;
  int end;
};

// The longest string of 3 or more bytes among the window's, the nearest among
// equals, for every string of the text: each one is compared with the
// strings of the window that start with the same three bytes, nearest first,
// until one matches as far as a match can go (no older one can beat it).
std::vector<Match> SearchWholeWindow(const Text& text) {
  const uint8_t* s = text.bytes.data();
  std::map<uint32_t, std::vector<int>> byFirstBytes;  // positions, oldest first
  std::vector<Match> matches;
  for (int pos = Text::kFirst; pos < text.end; ++pos) {
    auto& earlier = byFirstBytes[s[pos] | (s[pos + 1] << 8) | (s[pos + 2] << 16)];
    Match best;
    // Plain pointers: the test code is not optimised, and this loop is hot.
    for (const int* other = earlier.data() + earlier.size();
         other != earlier.data() && pos - other[-1] < kWindowSize && best.length < kMaxMatch; --other) {
      const int start = other[-1];
      int k = 0;
      while (k < kMaxMatch && s[start + k] == s[pos + k]) ++k;
      if (k > best.length) best = Match{k, start};
    }
    matches.push_back(best);
    earlier.push_back(pos);
  }
  return matches;
}

// Sends every position through the finder: a search at those where
// `searched` says so, a skip elsewhere. Returns the matches of the searches.
std::vector<Match> FindAll(const Text& text, MatchSearch search, bool (*searched)(int)) {
  MatchFinder finder(text.bytes.data(), search);
  std::vector<Match> found;
  for (int pos = Text::kFirst; pos < text.end; ++pos) {
    if (searched(pos)) {
      found.push_back(finder.Find(pos));
    } else {
      finder.Skip(pos);
    }
  }
  return found;
}

bool Every(int) { return true; }
bool OneInThree(int pos) { return pos % 3 == 0; }

Bytes TwoLetters(size_t size, uint32_t seed) {
  Bytes bytes = sample_data::RandomBytes(size, seed);
  for (auto& b : bytes) b = 'a' + (b & 1);
  return bytes;
}

Bytes Concatenated(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Runs of a few byte values, of random lengths up to 600, each ended by
// another byte: the shapes of zero-filled stretches in binaries.
Bytes Runs(size_t size, uint32_t seed) {
  static const uint8_t kValues[] = {0, 0xFF, 'x'};
  Bytes random = sample_data::RandomBytes(size, seed);
  Bytes bytes;
  for (size_t i = 0; bytes.size() < size; i += 3) {
    size_t length = 1 + (random[i % size] | (random[(i + 1) % size] << 8)) % 600;
    bytes.insert(bytes.end(), length, kValues[random[(i + 2) % size] % 3]);
    bytes.push_back(static_cast<uint8_t>(random[(i + 2) % size] | 1));
  }
  bytes.resize(size);
  return bytes;
}

Bytes Counters(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(1000000 + i * 7) + "\n";
  return Bytes(text.begin(), text.end());
}

void ExpectSameMatches(const std::vector<Match>& found, const std::vector<Match>& expected) {
  ASSERT_EQ(found.size(), expected.size());
  for (size_t i = 0; i < found.size(); ++i) {
    ASSERT_EQ(found[i].length, expected[i].length) << "at search " << i;
    if (found[i].length != 0) {
      ASSERT_EQ(found[i].position, expected[i].position) << "at search " << i;
    }
  }
}

const char* NameOf(MatchSearch search) {
  switch (search) {
    case MatchSearch::Adaptive: return "adaptive";
    case MatchSearch::Chains: return "chains";
    case MatchSearch::Trees: return "trees";
  }
  return "?";
}

TEST(Lh5MatchFinder, FindsTheLongestNearestMatchOfTheWindow) {
  struct Case {
    const char* name;
    Bytes data;
  } cases[] = {
      {"words", sample_data::WordText(6000, 3)},
      {"two letters at random (long chains)", TwoLetters(6000, 4)},
      {"runs and whole-length repeats",
       Concatenated({Bytes(400, 0), Bytes(300, 'a'), TwoLetters(40, 5), Bytes(300, 'a'), Bytes(2, 0)})},
      {"counters", Counters(600)},
      {"runs of many lengths", Runs(1500, 12)},
      {"a run of the byte that fills the text before the first string", Bytes(300, 'x')},
      {"a repeat just out of the window", Concatenated({sample_data::RandomBytes(8300, 6), sample_data::RandomBytes(8300, 6)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Text text(c.data);
    std::vector<Match> expected = SearchWholeWindow(text);
    for (MatchSearch search : {MatchSearch::Chains, MatchSearch::Trees, MatchSearch::Adaptive}) {
      SCOPED_TRACE(NameOf(search));
      ExpectSameMatches(FindAll(text, search, Every), expected);
    }
  }
}

// Strings that are only added, as inside the encoder's matches, must leave
// every later search as good as before; and the adaptive search moves to the
// trees on the two-letter stretches and back to the chains on the long run of
// words between them.
TEST(Lh5MatchFinder, EveryWayOfSearchingGivesTheSameMatches) {
  Text text(Concatenated({sample_data::WordText(20000, 8), Runs(30000, 13), TwoLetters(12000, 9),
                          sample_data::WordText(270000, 10), TwoLetters(8000, 11)}));
  std::vector<Match> chains = FindAll(text, MatchSearch::Chains, OneInThree);
  for (MatchSearch search : {MatchSearch::Trees, MatchSearch::Adaptive}) {
    SCOPED_TRACE(NameOf(search));
    ExpectSameMatches(FindAll(text, search, OneInThree), chains);
  }
}

// The encoder's lazy step asks only for a match longer than the one it
// holds: such a match must be the longest and nearest, and anything else
// must be no longer than what it beats.
TEST(Lh5MatchFinder, SearchForALongerMatchFindsItOrNothingLonger) {
  Text text(Concatenated({sample_data::WordText(12000, 14), Runs(6000, 15), TwoLetters(3000, 16)}));
  std::vector<Match> expected = SearchWholeWindow(text);
  for (MatchSearch search : {MatchSearch::Chains, MatchSearch::Trees, MatchSearch::Adaptive}) {
    SCOPED_TRACE(NameOf(search));
    MatchFinder finder(text.bytes.data(), search);
    for (int pos = Text::kFirst; pos < text.end; ++pos) {
      const int longerThan = (pos * 7) % 12 == 0 ? kMaxMatch : (pos * 7) % 12;  // 0 to 11, and the longest
      const Match& want = expected[pos - Text::kFirst];
      Match found = finder.Find(pos, longerThan);
      if (want.length > longerThan) {
        ASSERT_EQ(found.length, want.length) << "at " << pos << " longer than " << longerThan;
        ASSERT_EQ(found.position, want.position) << "at " << pos << " longer than " << longerThan;
      } else {
        ASSERT_LE(found.length, longerThan) << "at " << pos;
      }
    }
  }
}

}  // namespace
}  // namespace compress::lh5
