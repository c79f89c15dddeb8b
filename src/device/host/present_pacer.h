// When the window shows the picture again: at most once per display refresh,
// counted from the start of the last showing (and never before the last one
// has ended), and only when something changed since: page 0, the palette,
// the console (its text or its blink) or the window itself. It only
// decides, on the clock it is told, and holds nothing anyone waits for: the
// thread that presents asks it, and the game never does.
#pragma once

#include <cstdint>
#include <limits>

namespace haybop {

class PresentPacer {
 public:
  enum Change : unsigned {
    kPage = 1U << 0,
    kPalette = 1U << 1,
    kConsole = 1U << 2,
    kWindow = 1U << 3,
  };
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  explicit PresentPacer(std::int64_t refreshUs = 16667);

  // The display's refresh; anything below a millisecond counts as one.
  void SetRefresh(std::int64_t refreshUs);
  std::int64_t RefreshUs() const { return refreshUs_; }

  // Something of what (a set of Change bits) is to be shown anew.
  void Changed(unsigned what) { pending_ |= what; }
  unsigned Pending() const { return pending_; }

  // Whether to present at nowUs.
  bool Due(std::int64_t nowUs) const { return pending_ != 0 && nowUs >= earliestUs_; }
  // When a present will be due, if nothing more changes: kNever with nothing pending.
  std::int64_t NextUs() const { return pending_ != 0 ? earliestUs_ : kNever; }
  // The soonest the next showing may start, whatever is pending: a presenter
  // that must look to know what changed need not look before then.
  std::int64_t EarliestUs() const { return earliestUs_; }

  // A showing of everything pending, from startUs to endUs.
  void Presented(std::int64_t startUs, std::int64_t endUs);
  std::uint64_t Presents() const { return presents_; }

 private:
  std::int64_t refreshUs_;
  unsigned pending_ = 0;
  std::int64_t earliestUs_ = std::numeric_limits<std::int64_t>::min();
  std::uint64_t presents_ = 0;
};

}  // namespace haybop
