// A Pike VM (a Thompson NFA that carries captures per thread). Threads are kept in
// priority order and a state reached twice at one position keeps only its first,
// highest-priority visit, so the result is the match a backtracking engine would report,
// found in time linear in the subject: hostile URLs cannot make it run away. Each run
// also counts the states it visits and gives up (undecided) past kLinearWorkLimit, so
// that no subject, however long, holds the calling thread for long.
#include "access/regexp_engines.hpp"

#include <cstdint>
#include <optional>

namespace quorix::access::regexp {
namespace {

// Programs larger than this (from counted repetition) go to the backtracking engine.
constexpr std::size_t kMaxProgramSize = 4096;
// Each repeat with an empty check needs a flag per thread, and doubles the states a
// position can hold; beyond this many the backtracking engine takes the expression.
constexpr std::uint32_t kMaxEmptyChecks = 4;

// `mark_empty` raises a thread's flag x at the start of a checked iteration, consuming a
// character lowers all flags, and `check_progress` drops the thread if flag x is still up.
enum class Op : unsigned char { set, split, jump, save, assert_start, assert_end, mark_empty, check_progress, match };

struct Instruction {
  Op op;
  std::uint32_t x = 0;  // set: index into m_sets; split/jump: target; save: slot
  std::uint32_t y = 0;  // split: the lower-priority target
};

std::bitset<128> with_other_case(const std::bitset<128>& members) {
  std::bitset<128> result = members;
  for (std::size_t c = 'a'; c <= 'z'; ++c) {
    if (members.test(c) || members.test(c - 'a' + 'A')) {
      result.set(c);
      result.set(c - 'a' + 'A');
    }
  }
  return result;
}

class Compiler {
 public:
  explicit Compiler(bool ignore_case) : m_ignore_case(ignore_case) {}

  bool emit(const Node& node) {
    if (m_program.size() > kMaxProgramSize) return false;
    switch (node.kind) {
      case NodeKind::set: {
        CharSet set = node.set;
        if (m_ignore_case) set.members = with_other_case(set.members);
        m_sets.push_back(set);
        add(Op::set, static_cast<std::uint32_t>(m_sets.size() - 1));
        return true;
      }
      case NodeKind::sequence:
        for (const Node& child : node.children) {
          if (!emit(child)) return false;
        }
        return true;
      case NodeKind::alternation: return emit_alternation(node, 0);
      case NodeKind::group: {
        if (node.capture != 0) add(Op::save, 2 * node.capture);
        if (!emit(node.children.front())) return false;
        if (node.capture != 0) add(Op::save, 2 * node.capture + 1);
        return true;
      }
      case NodeKind::repeat: return emit_repeat(node);
      case NodeKind::start: add(Op::assert_start); return true;
      case NodeKind::end: add(Op::assert_end); return true;
      case NodeKind::word_boundary:
      case NodeKind::lookaround:
      case NodeKind::backreference: return false;
    }
    return false;
  }

  // The whole match is capture 0, in slots 0 and 1.
  bool emit_whole(const Node& root) {
    add(Op::save, 0);
    if (!emit(root)) return false;
    add(Op::save, 1);
    return true;
  }

  std::vector<Instruction> take_program() {
    add(Op::match);
    return std::move(m_program);
  }
  std::vector<CharSet> take_sets() { return std::move(m_sets); }
  std::uint32_t empty_check_count() const { return m_empty_checks; }

 private:
  std::uint32_t here() const { return static_cast<std::uint32_t>(m_program.size()); }
  std::uint32_t add(Op op, std::uint32_t x = 0, std::uint32_t y = 0) {
    m_program.push_back(Instruction{op, x, y});
    return here() - 1;
  }

  bool emit_alternation(const Node& node, std::size_t index) {
    if (index + 1 == node.children.size()) return emit(node.children[index]);
    const std::uint32_t split = add(Op::split, here() + 1);
    if (!emit(node.children[index])) return false;
    const std::uint32_t jump = add(Op::jump);
    m_program[split].y = here();
    if (!emit_alternation(node, index + 1)) return false;
    m_program[jump].x = here();
    return true;
  }

  // "x?" is split(x, next) and "x*" a split before x that x jumps back to; lazy forms
  // swap the split's priorities. Counted forms are unrolled.
  bool emit_optional(const Node& child, bool greedy, std::optional<std::uint32_t> flag) {
    const std::uint32_t split = add(Op::split);
    const std::uint32_t body = here();
    if (!emit_iteration(child, flag)) return false;
    set_split(split, body, here(), greedy);
    return true;
  }

  bool emit_star(const Node& child, bool greedy, std::optional<std::uint32_t> flag) {
    const std::uint32_t split = add(Op::split);
    const std::uint32_t body = here();
    if (!emit_iteration(child, flag)) return false;
    add(Op::jump, split);
    set_split(split, body, here(), greedy);
    return true;
  }

  bool emit_iteration(const Node& child, std::optional<std::uint32_t> flag) {
    if (flag) add(Op::mark_empty, *flag);
    if (!emit(child)) return false;
    if (flag) add(Op::check_progress, *flag);
    return true;
  }

  void set_split(std::uint32_t split, std::uint32_t body, std::uint32_t after, bool greedy) {
    m_program[split].x = greedy ? body : after;
    m_program[split].y = greedy ? after : body;
  }

  bool emit_repeat(const Node& node) {
    const Node& child = node.children.front();
    if (node.min > kMaxProgramSize || (node.max != kUnbounded && node.max > kMaxProgramSize)) return false;
    for (std::uint32_t i = 0; i < node.min; ++i) {
      if (!emit(child)) return false;
    }
    std::optional<std::uint32_t> flag;
    if (node.empty_check && node.max > node.min) {
      if (m_empty_checks == kMaxEmptyChecks) return false;
      flag = m_empty_checks++;
    }
    if (node.max == kUnbounded) return emit_star(child, node.greedy, flag);
    for (std::uint32_t i = node.min; i < node.max; ++i) {
      if (!emit_optional(child, node.greedy, flag)) return false;
    }
    return true;
  }

  bool m_ignore_case;
  std::vector<Instruction> m_program;
  std::vector<CharSet> m_sets;
  std::uint32_t m_empty_checks = 0;
};

class LinearEngine final : public Matcher::Engine {
 public:
  LinearEngine(std::vector<Instruction> program, std::vector<CharSet> sets, std::uint32_t capture_count,
               std::uint32_t empty_checks)
      : m_program(std::move(program)),
        m_sets(std::move(sets)),
        m_slots(2 * (capture_count + 1)),
        m_flag_states(std::size_t{1} << empty_checks) {}

  bool is_linear() const noexcept override { return true; }

  ExecResult exec(std::string_view subject) const override {
    Run run{*this, subject};
    return run.search();
  }

 private:
  // Threads in priority order; thread i's capture slots are slots[i * m_slots ...].
  // Lists are reused from step to step, so a match allocates only while they grow.
  struct ThreadList {
    std::vector<std::uint32_t> pcs;  // each at a `set` or `match`; consuming clears flags
    std::vector<std::ptrdiff_t> slots;
    std::vector<std::size_t> seen_at;  // per (instruction, flags): 1 + the step it was added in

    void clear() {
      pcs.clear();
      slots.clear();
    }
  };

  // The state of one exec() call; the engine itself stays immutable.
  struct Run {
    const LinearEngine& engine;
    std::string_view subject;
    std::size_t step = 0;
    std::size_t work = 0;  // states visited so far

    ExecResult search() {
      const std::size_t states = engine.m_program.size() * engine.m_flag_states;
      const std::size_t stride = engine.m_slots;
      ThreadList current{{}, {}, std::vector<std::size_t>(states, 0)};
      ThreadList next{{}, {}, std::vector<std::size_t>(states, 0)};
      std::vector<std::ptrdiff_t> fresh(stride, -1);
      std::optional<std::vector<std::ptrdiff_t>> matched;
      for (std::size_t pos = 0; pos <= subject.size(); ++pos) {
        step = pos + 1;
        // A match starting here ranks below every thread that started earlier.
        if (!matched) add(current, 0, 0, fresh.data(), pos);
        if (current.pcs.empty()) break;
        for (std::size_t i = 0; i < current.pcs.size(); ++i) {
          const Instruction& instruction = engine.m_program[current.pcs[i]];
          std::ptrdiff_t* slots = current.slots.data() + i * stride;
          if (instruction.op == Op::match) {
            matched.emplace(slots, slots + stride);
            break;  // lower-priority threads can no longer win
          }
          if (pos < subject.size() && matches(engine.m_sets[instruction.x], subject[pos])) {
            step = pos + 2;
            add(next, current.pcs[i] + 1, 0, slots, pos + 1);
            step = pos + 1;
          }
        }
        current.clear();
        std::swap(current, next);
        if (work > kLinearWorkLimit) return ExecResult::undecided();
      }
      if (!matched) return ExecResult::no_match();
      return ExecResult::matched(to_captures(*matched));
    }

    static bool matches(const CharSet& set, char byte) {
      const auto c = static_cast<unsigned char>(byte);
      const bool member = c < 128 && set.members.test(c);
      return member != set.negated;
    }

    // Follows every non-consuming instruction from `pc` in priority order and queues the
    // consuming ones; an instruction already reached at this position is skipped.
    // `slots` is changed only for the duration of a call.
    void add(ThreadList& list, std::uint32_t pc, std::uint32_t flags, std::ptrdiff_t* slots, std::size_t pos) {
      std::size_t& seen = list.seen_at[pc * engine.m_flag_states + flags];
      if (seen == step) return;
      seen = step;
      ++work;
      const Instruction& instruction = engine.m_program[pc];
      switch (instruction.op) {
        case Op::jump:
          add(list, instruction.x, flags, slots, pos);
          return;
        case Op::split:
          add(list, instruction.x, flags, slots, pos);
          add(list, instruction.y, flags, slots, pos);
          return;
        case Op::save: {
          const std::ptrdiff_t saved = slots[instruction.x];
          slots[instruction.x] = static_cast<std::ptrdiff_t>(pos);
          add(list, pc + 1, flags, slots, pos);
          slots[instruction.x] = saved;
          return;
        }
        case Op::assert_start:
          if (pos == 0) add(list, pc + 1, flags, slots, pos);
          return;
        case Op::assert_end:
          if (pos == subject.size()) add(list, pc + 1, flags, slots, pos);
          return;
        case Op::mark_empty:
          add(list, pc + 1, flags | (1u << instruction.x), slots, pos);
          return;
        case Op::check_progress:
          if ((flags & (1u << instruction.x)) == 0) add(list, pc + 1, flags, slots, pos);
          return;
        case Op::set:
        case Op::match:
          list.pcs.push_back(pc);
          list.slots.insert(list.slots.end(), slots, slots + engine.m_slots);
          return;
      }
    }

    Captures to_captures(const std::vector<std::ptrdiff_t>& slots) const {
      Captures captures(slots.size() / 2);
      for (std::size_t i = 0; i < captures.size(); ++i) {
        const std::ptrdiff_t begin = slots[2 * i];
        const std::ptrdiff_t end = slots[2 * i + 1];
        if (begin >= 0 && end >= begin) {
          captures[i] = subject.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
        }
      }
      return captures;
    }
  };

  std::vector<Instruction> m_program;
  std::vector<CharSet> m_sets;
  std::size_t m_slots;
  std::size_t m_flag_states;
};

}  // namespace

std::unique_ptr<Matcher::Engine> make_linear_engine(const Regexp& regexp, bool ignore_case) {
  Compiler compiler(ignore_case);
  if (!compiler.emit_whole(regexp.root)) return nullptr;
  auto program = compiler.take_program();
  if (program.size() > kMaxProgramSize) return nullptr;
  return std::make_unique<LinearEngine>(std::move(program), compiler.take_sets(), regexp.capture_count,
                                        compiler.empty_check_count());
}

}  // namespace quorix::access::regexp
