/*
 * Turns a 64-bit room code into eight words and back. A word's place in kWords is the value of its
 * byte, so SpellCode indexes the table and ReadCode searches it for the place again. The search is
 * binary, so the table must stay sorted, in lowercase and without duplicates. Moving or replacing
 * a word changes what codes already handed out mean. Nothing here keeps state, and text that is no
 * code gives an empty optional.
 */
#include "server/room_code.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace haybop::server {
namespace {

// 256 words of the farm and the countryside, in alphabetical order: one byte
// each, so eight words carry 64 bits. Each is a plain word to read aloud,
// and no two sound alike.
constexpr std::array<std::string_view, 256> kWords = {
    "acorn",  "acre",    "alder",    "anvil",   "apple",   "apron",     "aster",   "attic",
    "bacon",  "badger",  "bale",     "barley",  "barn",    "basket",    "bean",    "bear",
    "beaver", "beet",    "bell",     "berry",   "birch",   "bison",     "bloom",   "blossom",
    "bobcat", "bonnet",  "boot",     "bramble", "bread",   "brick",     "brook",   "broom",
    "bucket", "buckle",  "bull",     "bunny",   "butter",  "butterfly", "cabbage", "cabin",
    "calf",   "candle",  "canoe",    "carrot",  "cart",    "cedar",     "celery",  "chair",
    "cheese", "cherry",  "chestnut", "chick",   "cider",   "clay",      "cloud",   "clover",
    "coat",   "comb",    "corn",     "cotton",  "cougar",  "cow",       "coyote",  "crane",
    "creek",  "cricket", "crow",     "dahlia",  "daisy",   "deer",      "dew",     "ditch",
    "donkey", "dove",    "drum",     "duck",    "eagle",   "earth",     "egg",     "elm",
    "fable",  "falcon",  "fawn",     "fence",   "fern",    "fiddle",    "field",   "fig",
    "finch",  "flax",    "flint",    "flute",   "fox",     "frog",      "frost",   "gander",
    "garden", "garlic",  "gate",     "ginger",  "glade",   "goat",      "goose",   "gourd",
    "grain",  "grape",   "grass",    "gravel",  "grove",   "hammer",    "hare",    "harvest",
    "hat",    "hawk",    "hay",      "hazel",   "heather", "heron",     "hill",    "hive",
    "holly",  "honey",   "hoof",     "horse",   "hound",   "husk",      "iris",    "ivy",
    "jam",    "jar",     "jelly",    "juniper", "kale",    "kettle",    "kite",    "ladder",
    "lamb",   "lantern", "lark",     "leek",    "lemon",   "lettuce",   "lilac",   "lily",
    "linen",  "llama",   "loaf",     "magpie",  "maize",   "mallow",    "maple",   "marigold",
    "marsh",  "meadow",  "melon",    "mill",    "mint",    "mole",      "moon",    "moose",
    "moss",   "mouse",   "mule",     "mustard", "nest",    "nettle",    "nutmeg",  "oak",
    "oat",    "olive",   "onion",    "orchard", "otter",   "owl",       "ox",      "paddock",
    "pail",   "parsley", "pasture",  "peach",   "pear",    "pebble",    "pepper",  "perch",
    "pickle", "pig",     "pine",     "plough",  "plum",    "pond",      "pony",    "poppy",
    "potato", "pumpkin", "quail",    "quilt",   "rabbit",  "radish",    "rain",    "raisin",
    "rake",   "raven",   "reed",     "ribbon",  "ridge",   "river",     "robin",   "rooster",
    "rope",   "rose",    "rye",      "saddle",  "sage",    "salt",      "seed",    "sheep",
    "shovel", "silo",    "sky",      "sled",    "sorrel",  "sparrow",   "spoon",   "spruce",
    "squash", "stable",  "starling", "stone",   "straw",   "stream",    "sun",     "swallow",
    "swan",   "thistle", "thyme",    "toad",    "tomato",  "tractor",   "trout",   "tulip",
    "turnip", "valley",  "violet",   "wagon",   "walnut",  "water",     "weasel",  "wheat",
    "wheel",  "willow",  "wind",     "wool",    "wren",    "yarn",      "yew",     "zinnia",
};

}  // namespace

// A uint8_t reaches 0 to 255, just the table's 256 entries, so no bounds check is needed.
std::string_view CodeWord(std::uint8_t index) {
  return kWords[index];
}

std::string SpellCode(std::uint64_t code) {
  std::string text;
  // Counts down so that the top byte is spelt first: i = 7 shifts by 56, i = 0 by nothing. A code
  // of 258 gives acorn six times, then acre and alder.
  for (int i = kCodeWords - 1; i >= 0; --i) {
    if (!text.empty()) text += '-';
    text += kWords[(code >> (8 * i)) & 0xFF];
  }
  return text;
}

std::optional<std::uint64_t> ReadCode(std::string_view text) {
  // Bounds the work on long input. The longest spelling, butterfly eight times with seven dashes,
  // is 79 characters.
  if (text.size() > kCodeTextMax) return std::nullopt;
  std::uint64_t code = 0;
  int words = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // Words may be parted by anything that is not a letter: a dash, a
    // space, a dot, as a person types what he was told.
    if (!std::isalpha(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::string word;
    // The casts matter: isalpha and tolower are undefined for a negative char. A run of letters is
    // one word, so haycow fails the lookup.
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
      ++i;
    }
    const auto found = std::lower_bound(kWords.begin(), kWords.end(), word);
    // lower_bound gives the first entry not less than word, which may be another word, hence the
    // comparison. A ninth word is refused here, before its shift could push the first byte out of
    // code.
    if (found == kWords.end() || *found != word || words == kCodeWords) return std::nullopt;
    // Earlier words move up a byte: acre then alder takes code from 0 to 1 to (1 << 8) | 2 = 258.
    code = (code << 8) | static_cast<std::uint64_t>(found - kWords.begin());
    ++words;
  }
  // Too few words, empty text included, make no code.
  if (words != kCodeWords) return std::nullopt;
  return code;
}

}  // namespace haybop::server
