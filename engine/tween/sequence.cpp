/*
 * Plays tweens and callbacks on one timeline. The handle calls check that a sequence can still be
 * edited, then add entries at absolute times; Startup sorts them and fixes where each ends. From
 * then on Render turns progress into a time, MoveTo walks the playhead `head_` there from stop to
 * stop, and Visit moves the entries reached through Goto, Rewind or Call. Entries must be in place
 * before Startup, as the order and the ends are worked out there.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/tween/core.h"

namespace engine::tween {
namespace detail {

SequenceCore::SequenceCore() {
  kind = "sequence";
  ease = Ease::Linear;  // its tweens carry their own ease
}

// Handles share ownership of the tweens, so a tween can outlive its sequence; its raw parent
// pointer must not be left dangling.
SequenceCore::~SequenceCore() {
  for (auto& e : entries_)
    if (e.tween) e.tween->parent = nullptr;
}

void SequenceCore::Add(double at, std::shared_ptr<Core> tween) {
  tween->nested = true;
  tween->parent = this;
  // The delay becomes part of the start: at 2 with a delay of 0.5 and a full duration of 3, the
  // tween starts at 2.5 and ends at 5.5. `lastStart` keeps the 2, so a joined tween applies only
  // its own delay.
  const double start = at + tween->delay;
  Grow(start + tween->FullDuration());
  lastStart = at;
  entries_.push_back({start, std::move(tween), nullptr});
  ContentChanged();
}

// Goes up through all parents, because an outer sequence's flat target list includes the targets
// of the sequences inside it.
void SequenceCore::ContentChanged() {
  for (const Core* c = this; c; c = c->parent)
    static_cast<const SequenceCore*>(c)->targetsKnown_ = false;  // parents are sequences
}

// The list holds pointers to handles, so whether a target is alive is read through them at each
// check; only a change of content calls for a rebuild.
void SequenceCore::FlattenTargets() const {
  targets_.clear();
  CollectTargets(targets_);
  targetsKnown_ = true;
}

void SequenceCore::CollectTargets(std::vector<const ObjectHandle*>& out) const {
  for (const Entry& e : entries_)
    if (e.tween) e.tween->CollectTargets(out);
}

void SequenceCore::AddCallback(double at, std::function<void()> fn) {
  Grow(at);
  lastStart = at;
  // A null tween is what marks an entry as a callback. It has no length, so Startup sets its end
  // to its start.
  entries_.push_back({at, nullptr, std::move(fn)});
}

bool SequenceCore::Startup() {
  // Time order; elements that start together keep the order they were added in.
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.at < b.at; });
  for (Entry& e : entries_) {
    e.length = e.tween ? e.tween->FullDuration() : 0;
    e.end = e.tween ? e.at + e.length : e.at;
  }
  return true;
}

// Widened to double before the multiplication, as entry times are doubles.
void SequenceCore::Render(float t, std::int64_t increment) { MoveTo(static_cast<double>(t) * duration, increment); }

void SequenceCore::MoveTo(double p, std::int64_t k) {
  // A long frame stops at every callback and every end of a tween on the way, so that
  // what they run comes in timeline order.
  while (!killed) {
    // With the playhead at 0, a tween ending at 1 and a callback at 2, a move to 3 visits 1, 2 and
    // 3. NextStop returns `p` itself when nothing lies between, which ends the loop.
    const double next = NextStop(p);
    if (next == p) break;
    Visit(next, k);
  }
  if (!killed) Visit(p, k);
}

// The comparisons with `head_` are strict: a stop already reached is not found again, so each step
// in MoveTo makes progress.
double SequenceCore::NextStop(double p) const {
  double best = p;
  if (p >= head_) {
    for (const Entry& e : entries_)
      if (e.end > head_ && e.end < best) best = e.end;
  } else {
    for (const Entry& e : entries_)
      if (!e.tween && e.at < head_ && e.at > best) best = e.at;  // played backwards only callbacks run
  }
  return best;
}

void SequenceCore::Visit(double p, std::int64_t k) {
  const double from = head_;
  const bool forward = p >= from;
  head_ = p;
  // Only the entries the move from `from` to `p` reaches are touched: one that ended
  // before both was left at its end by the last visit, one that starts after both was
  // left rewound (from < 0: no visit yet since a rewind or a new pass).
  const std::size_t n = entries_.size();
  for (std::size_t j = 0; j < n; ++j) {
    Entry& e = entries_[forward ? j : n - 1 - j];  // backwards in reverse order
    if (!e.tween) {
      // Each range leaves out where the move began. A callback at 2 runs on a move from 1 to 2 but
      // not again from 2 to 3; coming back, it runs from 3 to 2 and not from 2 to 1. Starting from
      // -1 lets a callback at 0 run.
      const bool crossed = forward ? (from < e.at && e.at <= p) : (p <= e.at && e.at < from);
      if (crossed && !Call(e.callback)) return;
      continue;
    }
    if (from > e.end && p > e.end) continue;
    if (from >= 0 && from < e.at && p < e.at) continue;
    Core& c = *e.tween;
    const double raw = p - e.at;
    // Arriving at a tween's start backwards rewinds it, while arriving there forwards begins it at
    // 0.
    if (raw < 0 || (raw == 0 && !forward)) {
      if (!c.started || c.atStart || c.killed) continue;  // Rewind would do nothing
      c.Rewind(k);
    } else {
      const double local = std::min(raw, e.length);
      // A tween from 2 to 5, visited on a move from 5 to 7, gets a local time of 3, where it
      // already stands. One at its start is let through, since a rewound tween also has position 0
      // and still has to begin.
      if (c.started && !c.atStart && local == c.position) continue;
      c.Goto(local, k);
    }
    // Moving a tween can run callbacks, and one of them may have killed this sequence.
    if (killed) return;
  }
}

void SequenceCore::BeginPass() {
  if (loopType == LoopType::Restart) {
    const std::int64_t k = lastOuter * NetPasses();
    // Last to first, so where several tweens write the same value the earliest one has the final
    // say.
    for (std::size_t i = entries_.size(); i-- > 0;)
      if (entries_[i].tween) entries_[i].tween->Rewind(k);
  }
  // A back-and-forth pass plays on from where the last one ended.
  if (loopType != LoopType::Yoyo) head_ = -1;
}

void SequenceCore::Rewind(std::int64_t outer) {
  // `atStart` is set at the end of a rewind, so a second one in a row returns here.
  if (killed || !started || atStart) return;
  pass = 0;
  position = 0;
  complete = false;
  lastOuter = outer;
  const std::int64_t k = outer * NetPasses();
  for (std::size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].tween) entries_[i].tween->Rewind(k);
  head_ = -1;
  atStart = true;
}

// Leaves `entries_` alone: a callback may kill the sequence while Visit is still looping over
// them.
void SequenceCore::KillTree() {
  killed = true;
  for (auto& e : entries_)
    if (e.tween) e.tween->KillTree();
}

bool SequenceCore::HasTargets() const { return !Targets().empty(); }

bool SequenceCore::AnyTargetAlive() const {
  for (const ObjectHandle* h : Targets())
    if (h->object) return true;
  return false;
}

bool SequenceCore::Alive() const {
  // Done once everything it moves is gone; with nothing to move, its owner decides.
  const auto& targets = Targets();
  // Without targets and without an owner, the sequence counts as alive.
  if (targets.empty()) return !owner || owner->object;
  for (const ObjectHandle* h : targets)
    if (h->object) return true;
  return false;
}

bool SequenceCore::Touches(const Object& object) const {
  if (Core::Touches(object)) return true;
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.tween && e.tween->Touches(object); });
}

bool SequenceCore::TouchesScene(const Scene& scene) const {
  if (Core::TouchesScene(scene)) return true;
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.tween && e.tween->TouchesScene(scene); });
}

namespace {

// An empty handle or a killed sequence gives null silently; only a started one is worth a warning,
// since its entries are already sorted and measured.
SequenceCore* Editable(const std::shared_ptr<Core>& core, const char* what) {
  auto* s = dynamic_cast<SequenceCore*>(core.get());
  if (!s || s->killed) return nullptr;
  if (s->started) {
    Log::Warning(std::string("tween: ") + what + " on a sequence that is already playing is ignored");
    return nullptr;
  }
  return s;
}

double CheckedTime(const char* what, float seconds) {
  if (std::isfinite(seconds) && seconds >= 0) return seconds;
  Log::Warning(std::string("tween: ") + what + " was given " + std::to_string(seconds) +
               " s; it must be 0 or more, 0 is used");
  return 0;
}

// Why `tween` cannot go into `seq`, or null when it can.
const char* Refusal(const SequenceCore& seq, const Core* tween) {
  // Has to come first, as the later tests read through the pointer.
  if (!tween) return "an empty tween";
  if (tween == &seq) return "the sequence itself";
  if (tween->killed) return "a tween that is finished or killed";
  if (tween->nested) return "a tween that is already in a sequence";
  if (tween->started) return "a tween that is already playing";
  return nullptr;
}

}  // namespace
}  // namespace detail

namespace {

void Place(const Sequence& s, const char* what, const Tween& tween, double at, bool useLast) {
  auto* seq = detail::Editable(s.core(), what);
  if (!seq) return;
  if (const char* refusal = detail::Refusal(*seq, tween.core().get())) {
    Log::Warning(std::string("tween: ") + what + " of " + refusal + " is ignored");
    return;
  }
  auto core = tween.core();
  // An endless tween has no end to place on the timeline. This comes before Add, which reads the
  // full duration.
  if (core->loops < 0) {
    Log::Warning(std::string("tween: a ") + core->kind +
                 " looping forever cannot be part of a sequence; it plays once");
    core->loops = 1;
  }
  seq->Add(useLast ? seq->lastStart : at, std::move(core));
}

}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
  // The cast is only for reading end(); the editable check stays in Place, so a playing sequence
  // is warned about once.
  if (auto* seq = dynamic_cast<detail::SequenceCore*>(core_.get())) Place(*this, "Append", tween, seq->end(), false);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  Place(*this, "Join", tween, 0, true);
  return *this;
}

Sequence& Sequence::Insert(float seconds, const Tween& tween) {
  Place(*this, "Insert", tween, detail::CheckedTime("Insert", seconds), false);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* seq = detail::Editable(core_, "AppendInterval"))
    seq->AddInterval(detail::CheckedTime("AppendInterval", seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto* seq = detail::Editable(core_, "AppendCallback")) seq->AddCallback(seq->end(), std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> fn) {
  if (auto* seq = detail::Editable(core_, "InsertCallback"))
    seq->AddCallback(detail::CheckedTime("InsertCallback", seconds), std::move(fn));
  return *this;
}

Sequence NewSequence() {
  auto core = detail::NewCore<detail::SequenceCore>();
  detail::Register(core);
  return Sequence(core);
}

}  // namespace engine::tween
