#include "schedule/network.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "quorvane/error.hpp"
#include "schedule/not_before.hpp"
#include "schedule/plan_state.hpp"
#include "support/calendar.hpp"

namespace quorvane::schedule {
namespace {

constexpr std::uint32_t NONE = NO_TASK;

// ---- Failures: every one names the task and the key. -----------------------------------

// "after of task "B": ...", placed at the task and the key.
[[noreturn]] void fail(const PlanState& state, std::uint32_t i, const char* key,
                       const std::string& what) {
    state.fail_at(i, key,
                  std::string(key) + " of task " + name_shown(state.tasks[i]->name) + ": " + what);
}

// Links of its own beside a not_before (which, alone, keeps the rule it has always had).
bool has_after(const Task& task) {
    return std::any_of(task.links.begin(), task.links.end(),
                       [](const Link& link) { return !link.from_not_before; });
}

// ---- The network. ------------------------------------------------------------------------

struct Edge {
    std::uint32_t pred;
    std::uint32_t succ;
    LinkType type;
    Duration lag;
    bool legacy;         // a not_before alone: the start is its predecessor's end, as ever
    bool not_before;     // read from not_before (for messages)
    std::uint32_t link;  // its place in the successor's links
};

struct Network {
    PlanState& state;
    std::vector<Edge> edges{};
    // Edges by successor and by predecessor: indices into `edges`, CSR style.
    std::vector<std::uint32_t> in_first{}, in_list{}, out_first{}, out_list{};

    std::size_t size() const { return state.size(); }
    const Task& task(std::uint32_t i) const { return *state.tasks[i]; }
    ScheduledTask& dates(std::uint32_t i) const { return state.dates[i]; }
    template <class F>
    void for_children(std::uint32_t i, F f) const {
        state.for_children(i, f);
    }
};

void index_edges(Network& net) {
    const std::size_t n = net.size();
    net.in_first.assign(n + 1, 0);
    net.out_first.assign(n + 1, 0);
    for (const Edge& e : net.edges) {
        ++net.in_first[e.succ + 1];
        ++net.out_first[e.pred + 1];
    }
    for (std::size_t i = 0; i < n; ++i) {
        net.in_first[i + 1] += net.in_first[i];
        net.out_first[i + 1] += net.out_first[i];
    }
    net.in_list.assign(net.edges.size(), 0);
    net.out_list.assign(net.edges.size(), 0);
    std::vector<std::uint32_t> in_next(net.in_first.begin(), net.in_first.end() - 1);
    std::vector<std::uint32_t> out_next(net.out_first.begin(), net.out_first.end() - 1);
    for (std::uint32_t k = 0; k < net.edges.size(); ++k) {
        net.in_list[in_next[net.edges[k].succ]++] = k;
        net.out_list[out_next[net.edges[k].pred]++] = k;
    }
}

// Who schedules a task that has a not_before alone: its one-pass order (kNotBefore), or the
// network, when an ancestor's links bound it (kNetwork).
enum Scheduler : char { kOther = 0, kNotBefore, kNetwork };

std::vector<char> schedulers(const PlanState& state) {
    std::vector<char> by(state.size(), kOther);
    std::vector<char> bound(state.size(), 0);  // the task or an ancestor has after
    for (std::uint32_t i = 0; i < state.size(); ++i) {
        const Task& task = *state.tasks[i];
        const std::uint32_t up = state.parent[i];
        const bool inherits = up != NO_TASK && bound[up];
        bound[i] = inherits || has_after(task);
        if (!task.not_before.empty() && !has_after(task) && !state.dates[i].start)
            by[i] = inherits ? kNetwork : kNotBefore;
    }
    return by;
}

// The links of every task with their predecessors found. A not_before alone is one more FS
// link for the analysis, and the rule that places the task when the network schedules it;
// where its one-pass order schedules it, an unknown id or a relative was dealt with there.
Network build(PlanState& state, const IdIndex& by_id, const std::vector<char>& scheduler) {
    Network net{state};
    const std::size_t n = state.size();
    auto find = [&](const TaskId& id) -> std::uint32_t {
        if (!id.names_task())
            return NONE;
        auto found = by_id.find(id.key());
        return found == by_id.end() ? NONE : found->second;
    };
    auto related = [&](std::uint32_t a, std::uint32_t b) {
        return state.is_ancestor(a, b) || state.is_ancestor(b, a);
    };
    auto refuse_relative = [&](const char* key, std::uint32_t pred, std::uint32_t succ) {
        const std::string& other = net.task(pred).name;
        if (state.is_ancestor(pred, succ))
            fail(state, succ, key, name_shown(other) + " is one of its parent tasks");
        fail(state, succ, key, name_shown(other) + " is one of its subtasks");
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        const Task& task = net.task(i);
        std::vector<LinkState>& states = net.dates(i).links;
        states.assign(task.links.size(), LinkState{});
        if (task.links.empty())
            continue;
        if (has_after(task)) {
            for (std::uint32_t k = 0; k < task.links.size(); ++k) {
                const Link& link = task.links[k];
                const char* key = link.from_not_before ? "not_before" : "after";
                std::uint32_t pred = find(link.task);
                if (pred == NONE) {
                    if (link.from_not_before && link.task.kind() == TaskId::Kind::list) {
                        fail(state, i, key,
                             "a list is not an id; list several predecessors in \"after\"");
                    }
                    fail(state, i, key, "unknown id " + json_shown(link.task));
                }
                if (related(pred, i))
                    refuse_relative(key, pred, i);
                net.edges.push_back({pred, i, link.type, link.lag, false, link.from_not_before, k});
                states[k].in_network = true;
            }
            continue;
        }
        // A not_before alone: one more finish-to-start link for the analysis, and the rule
        // that places the task when its one-pass order could not.
        const bool by_network = scheduler[i] == kNetwork;
        std::uint32_t pred = find(task.not_before);
        if (pred == NONE) {
            if (by_network)
                state.fail_at(i, "not_before", unknown_not_before(task));
            continue;
        }
        if (related(pred, i)) {
            if (by_network)
                refuse_relative("not_before", pred, i);
            continue;
        }
        net.edges.push_back(
            {pred, i, LinkType::finish_start, Duration{DurationUnit::days, 0}, true, true, 0});
        states[0].in_network = true;
    }
    index_edges(net);
    return net;
}

// Node v is the in side of task v/2 when even, its out side when odd.
constexpr std::uint32_t in_node(std::uint32_t task) {
    return 2 * task;
}
constexpr std::uint32_t out_node(std::uint32_t task) {
    return 2 * task + 1;
}

// Kahn's algorithm over both sides of every task. Edges: in(x) -> out(x); in(parent) ->
// in(child) (a parent's links pass down); out(child) -> out(parent) (a parent's dates come
// from its children); out(pred) -> in(succ) for each link. Returns false on a cycle, with
// `order` holding the nodes that could be placed.
bool topological_order(const Network& net, std::vector<std::uint32_t>& order,
                       std::vector<std::uint32_t>& waiting) {
    const std::uint32_t n = static_cast<std::uint32_t>(net.size());
    waiting.assign(2 * static_cast<std::size_t>(n), 0);
    for (std::uint32_t x = 0; x < n; ++x) {
        const std::uint32_t parent = net.state.parent[x];
        waiting[in_node(x)] = (parent != NONE ? 1 : 0) + net.in_first[x + 1] - net.in_first[x];
        waiting[out_node(x)] = 1;
        if (parent != NONE)
            ++waiting[out_node(parent)];
    }
    order.clear();
    order.reserve(2 * static_cast<std::size_t>(n));
    for (std::uint32_t x = 0; x < n; ++x) {
        if (waiting[in_node(x)] == 0)
            order.push_back(in_node(x));
    }
    auto release = [&](std::uint32_t v) {
        if (--waiting[v] == 0)
            order.push_back(v);
    };
    for (std::size_t head = 0; head < order.size(); ++head) {
        std::uint32_t v = order[head];
        std::uint32_t x = v / 2;
        if (v % 2 == 0) {
            release(out_node(x));
            net.for_children(x, [&](std::uint32_t c) { release(in_node(c)); });
        } else {
            if (net.state.parent[x] != NONE)
                release(out_node(net.state.parent[x]));
            for (std::uint32_t k = net.out_first[x]; k < net.out_first[x + 1]; ++k)
                release(in_node(net.edges[net.out_list[k]].succ));
        }
    }
    return order.size() == 2 * static_cast<std::size_t>(n);
}

// A loop among the nodes the order could not place, written out task by task from the task
// whose link closes it (of those, the first in the plan).
[[noreturn]] void fail_on_cycle(const Network& net, const std::vector<std::uint32_t>& waiting) {
    const std::uint32_t nodes = static_cast<std::uint32_t>(waiting.size());
    std::uint32_t v = 0;
    while (v < nodes && waiting[v] == 0)
        ++v;
    // Walk back along unplaced predecessors (every unplaced node has one) until a node repeats.
    std::vector<std::uint32_t> step_of(nodes, NONE);
    std::vector<std::uint32_t> path;
    while (step_of[v] == NONE) {
        step_of[v] = static_cast<std::uint32_t>(path.size());
        path.push_back(v);
        std::uint32_t x = v / 2;
        std::uint32_t next = NONE;
        if (v % 2 == 0) {
            const std::uint32_t parent = net.state.parent[x];
            if (parent != NONE && waiting[in_node(parent)] != 0)
                next = in_node(parent);
            for (std::uint32_t k = net.in_first[x]; next == NONE && k < net.in_first[x + 1]; ++k) {
                std::uint32_t pred = net.edges[net.in_list[k]].pred;
                if (waiting[out_node(pred)] != 0)
                    next = out_node(pred);
            }
        } else {
            if (waiting[in_node(x)] != 0)
                next = in_node(x);
            net.for_children(x, [&](std::uint32_t c) {
                if (next == NONE && waiting[out_node(c)] != 0)
                    next = out_node(c);
            });
        }
        v = next;
    }
    // The walk went backwards: reversed, loop[k] comes before loop[k + 1], the last before
    // the first.
    std::vector<std::uint32_t> loop(path.begin() + step_of[v], path.end());
    std::reverse(loop.begin(), loop.end());
    const std::size_t m = loop.size();
    std::size_t first = 0;
    const Edge* closing = nullptr;
    for (std::size_t k = 0; k < m; ++k) {
        std::uint32_t from = loop[k];
        std::uint32_t to = loop[(k + 1) % m];
        if (from % 2 == 0 || to % 2 == 1)
            continue;  // not a link step
        const Edge* edge = nullptr;
        for (std::uint32_t i = net.in_first[to / 2]; i < net.in_first[to / 2 + 1]; ++i) {
            const Edge& e = net.edges[net.in_list[i]];
            if (e.pred == from / 2 && (edge == nullptr || edge->not_before))
                edge = &e;
        }
        if (edge != nullptr && (closing == nullptr || edge->succ < closing->succ)) {
            closing = edge;
            first = (k + 1) % m;
        }
    }
    std::vector<std::uint32_t> tasks;
    for (std::size_t k = 0; k < m; ++k) {
        std::uint32_t task = loop[(first + k) % m] / 2;
        if (tasks.empty() || tasks.back() != task)
            tasks.push_back(task);
    }
    // A long loop shows its first and last few tasks and how many it has.
    constexpr std::size_t SHOWN_AT_EACH_END = 5;
    std::string text;
    const std::size_t count = tasks.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (count > 2 * SHOWN_AT_EACH_END + 1 && k == SHOWN_AT_EACH_END) {
            text += " -> \u2026";
            k = count - SHOWN_AT_EACH_END - 1;
            continue;
        }
        text += (text.empty() ? "" : " -> ") + name_shown(net.task(tasks[k]).name);
    }
    text += " -> " + name_shown(net.task(closing->succ).name);
    if (count > 2 * SHOWN_AT_EACH_END + 1)
        text += " (" + std::to_string(count) + " tasks)";
    fail(net.state, closing->succ, closing->not_before ? "not_before" : "after",
         "dependency cycle: " + text);
}

// ---- Date arithmetic in the unit of a duration or lag. ----------------------------------

Date unshift(const Date& d, const Duration& by, const WorkCalendar& calendar) {
    return shift(d, Duration{by.unit, -by.count}, calendar);
}

// Working days in [from, to), negated when to is earlier: the plain count of days when every
// day works (a plan without a calendar), which the floats of every plan ask for.
long workdays(const WorkCalendar& calendar, bool every_day, const Date& from, const Date& to) {
    if (every_day)
        return support::day_number(to) - support::day_number(from);
    return calendar.count_workdays(from, to);
}

void raise_to(std::optional<Date>& bound, const Date& d) {
    if (!bound || *bound < d)
        bound = d;
}

void lower_to(std::optional<Date>& bound, const Date& d) {
    if (!bound || d < *bound)
        bound = d;
}

// ---- Forward pass. -----------------------------------------------------------------------

struct Early {
    std::vector<std::optional<Date>> start, finish;
    // Placed by the links an ancestor passed down to it.
    std::vector<char> passed;
};

// The earliest start from which `duration` reaches `end` or later: `end` less the duration,
// moved on where a month's or year's clamping to its last day would end the task too early.
Date start_to_reach(const Date& end, const Duration& duration, const WorkCalendar& calendar) {
    Date start = unshift(end, duration, calendar);
    if (duration.unit == DurationUnit::months || duration.unit == DurationUnit::years) {
        while (shift(start, duration, calendar) < end)
            start = support::add_days(start, 1);
    }
    return start;
}

// A task's effective dates from its own and its children's, children already settled.
void settle(const Network& net, std::uint32_t x, Early& early) {
    const Task& task = net.task(x);
    const ScheduledTask& dates = net.dates(x);
    if (task.milestone) {
        early.start[x] = early.finish[x] = dates.milestone_day();
        return;
    }
    early.start[x] = dates.start;
    early.finish[x] = dates.end;
    net.for_children(x, [&](std::uint32_t c) {
        if (!dates.start && early.start[c])
            lower_to(early.start[x], *early.start[c]);
        if (!dates.end && early.finish[c])
            raise_to(early.finish[x], *early.finish[c]);
    });
}

void forward_pass(const Network& net, const std::vector<std::uint32_t>& order,
                  const WorkCalendar& calendar, Early& early) {
    const std::size_t n = net.size();
    // Bounds on the start and on the end: from the task's own links, from its ancestors'
    // links, and from a not_before alone.
    std::vector<std::optional<Date>> own_start(n), own_end(n), inherited_start(n), inherited_end(n),
        legacy(n);
    std::vector<char> own_links(n, 0);
    for (std::uint32_t v : order) {
        const std::uint32_t x = v / 2;
        try {
            const Task& task = net.task(x);
            if (v % 2 == 0) {
                if (std::uint32_t p = net.state.parent[x]; p != NONE) {
                    for (const auto* bound : {&own_start[p], &inherited_start[p]})
                        if (*bound)
                            raise_to(inherited_start[x], **bound);
                    for (const auto* bound : {&own_end[p], &inherited_end[p]})
                        if (*bound)
                            raise_to(inherited_end[x], **bound);
                }
                for (std::uint32_t k = net.in_first[x]; k < net.in_first[x + 1]; ++k) {
                    const Edge& e = net.edges[net.in_list[k]];
                    const auto& pred_start = early.start[e.pred];
                    const auto& pred_end = early.finish[e.pred];
                    if (e.legacy) {
                        if (pred_end)
                            raise_to(legacy[x], *pred_end);
                        continue;
                    }
                    own_links[x] = 1;
                    switch (e.type) {
                        case LinkType::finish_start:
                            if (pred_end)
                                raise_to(own_start[x], shift(*pred_end, e.lag, calendar));
                            break;
                        case LinkType::start_start:
                            if (pred_start)
                                raise_to(own_start[x], shift(*pred_start, e.lag, calendar));
                            break;
                        case LinkType::finish_finish:
                            if (pred_end)
                                raise_to(own_end[x], shift(*pred_end, e.lag, calendar));
                            break;
                        case LinkType::start_finish:
                            if (pred_start)
                                raise_to(own_end[x], shift(*pred_start, e.lag, calendar));
                            break;
                    }
                }
                continue;
            }
            const ScheduledTask& dates = net.dates(x);
            bool given =
                task.milestone ? dates.milestone_day().has_value() : dates.start.has_value();
            if (!given) {
                bool has_duration = net.state.duration_pending(x);
                const Duration* duration = nullptr;
                auto read_duration = [&] {
                    if (has_duration && duration == nullptr)
                        duration = &net.state.duration_of(x);
                };
                bool sized = has_duration || task.milestone;
                bool by_own = own_links[x] && (sized || !task.is_parent());
                bool inherits = sized && (inherited_start[x] || inherited_end[x]);
                bool has_legacy = net.in_first[x + 1] > net.in_first[x] && !own_links[x];
                if (by_own || inherits) {
                    std::optional<Date> start = own_start[x];
                    std::optional<Date> end = own_end[x];
                    if (inherits) {
                        if (inherited_start[x])
                            raise_to(start, *inherited_start[x]);
                        if (inherited_end[x])
                            raise_to(end, *inherited_end[x]);
                    }
                    if (legacy[x])
                        raise_to(start, *legacy[x]);
                    if (end && task.milestone) {
                        raise_to(start, *end);
                    } else if (end && has_duration) {
                        read_duration();
                        raise_to(start, start_to_reach(*end, *duration, calendar));
                    }
                    if (start) {
                        read_duration();
                        // Working days begin on a working day; a duration in calendar days is
                        // elapsed time and runs from the link date itself.
                        bool elapsed =
                            duration != nullptr && duration->unit != DurationUnit::workdays;
                        net.state.place(
                            x, task.milestone || elapsed ? *start : calendar.next_workday(*start));
                        early.passed[x] = inherits;
                    }
                } else if (has_legacy && legacy[x]) {
                    read_duration();
                    net.state.place(x, *legacy[x]);
                }
            }
            settle(net, x, early);
        } catch (const Error& e) {
            // A date past the calendar's years: the links (or not_before) of this task.
            net.state.fail_beyond(x,
                                  net.in_first[x + 1] > net.in_first[x] && has_after(net.task(x))
                                      ? "after"
                                      : "not_before",
                                  e);
        }
    }
}

// ---- Backward pass and float. ------------------------------------------------------------

// The task's length for the backward pass: the duration that gave its end, in its own unit;
// else its length in days.
Duration length_of(const Task& task, const ScheduledTask& dates, const Date& start,
                   const Date& finish) {
    if (task.milestone)
        return Duration{DurationUnit::days, 0};
    if (dates.applied_duration)
        return *dates.applied_duration;
    // An end before the start links gave it is no negative length: late start and late finish
    // then fall together.
    long days = support::day_number(finish) - support::day_number(start);
    return Duration{DurationUnit::days, task.given.start ? days : std::max(0L, days)};
}

// A late date worked out, or known to fall before the calendar's first day (`gone`).
struct Late {
    std::optional<Date> date{};
    bool gone = false;

    void lower(const Late& other) {
        gone = gone || other.gone;
        if (other.date)
            lower_to(date, *other.date);
    }
};

// The least dates of the descendants a parent passed its links to.
struct Passed {
    std::optional<Date> early_start{}, early_finish{};
    Late late_start{}, late_finish{};

    void fold(const Passed& other) {
        if (other.early_start)
            lower_to(early_start, *other.early_start);
        if (other.early_finish)
            lower_to(early_finish, *other.early_finish);
        late_start.lower(other.late_start);
        late_finish.lower(other.late_finish);
    }
};

// Late dates that would fall before the calendar's first day leave that task, and those
// bounded through it, without late dates or floats; every other task keeps its analysis.
void backward_pass(const Network& net, const std::vector<std::uint32_t>& order,
                   const WorkCalendar& calendar, const Early& early) {
    // A date moved by a duration, forwards or backwards; nothing past the calendar's edge.
    auto ahead = [&](const Date& d, const Duration& by) { return step(d, by, calendar); };
    auto back = [&](const Date& d, const Duration& by) {
        return step(d, Duration{by.unit, -by.count}, calendar);
    };
    const std::size_t n = net.size();
    const bool every_day = calendar.every_day_works();
    std::optional<Date> project_finish;
    for (std::size_t x = 0; x < n; ++x) {
        if (early.finish[x])
            raise_to(project_finish, *early.finish[x]);
    }
    if (!project_finish)
        return;
    // Bounds on each task's late finish and late start, and its late dates.
    std::vector<Late> finish_bound(n), start_bound(n), late_start(n), late_finish(n);
    // Over the descendants a parent passed its links to: the least of their dates, which a
    // link into the parent reads as if it were drawn to each of them.
    std::vector<Passed> passed(n);
    auto dated_by_children = [&](std::uint32_t x) {
        return !net.task(x).milestone && !net.dates(x).start && passed[x].early_start.has_value();
    };
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        std::uint32_t v = *it;
        std::uint32_t x = v / 2;
        const Task& task = net.task(x);
        const ScheduledTask& dates = net.dates(x);
        if (v % 2 == 1) {
            Late fb{project_finish};
            Late sb;
            if (task.deadline && *task.deadline < support::LAST_DATE)
                fb.lower({support::add_days(*task.deadline, 1)});
            if (std::uint32_t p = net.state.parent[x]; p != NONE) {
                // A parent's finish bounds every descendant; its start only those that start
                // it.
                fb.lower(finish_bound[p]);
                if (early.start[x] && early.start[x] == early.start[p])
                    sb.lower(start_bound[p]);
            }
            for (std::uint32_t k = net.out_first[x]; k < net.out_first[x + 1]; ++k) {
                const Edge& e = net.edges[net.out_list[k]];
                const bool by_children = dated_by_children(e.succ);
                const bool from_start =
                    e.type == LinkType::finish_start || e.type == LinkType::start_start;
                const Late& read =
                    by_children
                        ? (from_start ? passed[e.succ].late_start : passed[e.succ].late_finish)
                        : (from_start ? late_start[e.succ] : late_finish[e.succ]);
                Late& bound =
                    e.type == LinkType::finish_start || e.type == LinkType::finish_finish ? fb : sb;
                if (read.gone || !read.date) {
                    bound.gone = bound.gone || read.gone;
                    continue;
                }
                auto d = back(*read.date, e.lag);
                bound.lower(d ? Late{d} : Late{{}, true});
            }
            finish_bound[x] = fb;
            start_bound[x] = sb;
            continue;
        }
        net.for_children(x, [&](std::uint32_t c) {
            if (early.passed[c] && early.start[c] && early.finish[c])
                passed[x].fold({early.start[c], early.finish[c], late_start[c], late_finish[c]});
            passed[x].fold(passed[c]);
        });
        if (!early.start[x] || !early.finish[x])
            continue;
        Duration length = length_of(task, dates, *early.start[x], *early.finish[x]);
        Late lf;
        Late ls;
        if (!task.milestone && !dates.end) {
            // The latest of the children's: gone only when none is left.
            bool gone = false;
            net.for_children(x, [&](std::uint32_t c) {
                if (late_finish[c].date)
                    raise_to(lf.date, *late_finish[c].date);
                gone = gone || late_finish[c].gone;
            });
            lf.gone = gone && !lf.date;
        } else {
            lf = finish_bound[x];
            // A start bound past the calendar's last day bounds nothing; one before its first
            // day leaves no late finish that can be known.
            if (start_bound[x].gone)
                lf.gone = true;
            else if (start_bound[x].date)
                if (auto d = ahead(*start_bound[x].date, length))
                    lf.lower({d});
        }
        if (lf.gone)
            lf.date.reset();
        if (!task.milestone && !dates.start) {
            net.for_children(x, [&](std::uint32_t c) { ls.lower(late_start[c]); });
        } else if (lf.gone) {
            ls.gone = true;
        } else if (lf.date) {
            ls.date = back(*lf.date, length);
            ls.gone = !ls.date;
        }
        if (ls.gone)
            ls.date.reset();
        late_start[x] = ls;
        late_finish[x] = lf;
    }
    // Children before parents: a parent that takes both dates from its children takes the
    // least float among them (it is critical when one of them is).
    for (std::uint32_t x = static_cast<std::uint32_t>(n); x-- > 0;) {
        const Task& task = net.task(x);
        ScheduledTask& dates = net.dates(x);
        if (!early.start[x] || !early.finish[x])
            continue;
        TaskAnalysis& a = dates.analysis;
        a.early_start = early.start[x];
        a.early_finish = early.finish[x];
        if (late_start[x].gone || late_finish[x].gone || !late_start[x].date ||
            !late_finish[x].date) {
            a.late_before_first_day = true;
            continue;
        }
        a.late_start = late_start[x].date;
        a.late_finish = late_finish[x].date;
        std::optional<long> least;
        if (!task.milestone && !dates.start && !dates.end) {
            net.for_children(x, [&](std::uint32_t c) {
                const auto& f = net.dates(c).analysis.total_float;
                if (f && (!least || *f < *least))
                    least = f;
            });
        }
        long total = least ? *least : workdays(calendar, every_day, *early.start[x], *a.late_start);
        std::optional<long> free;
        for (std::uint32_t k = net.out_first[x]; k < net.out_first[x + 1]; ++k) {
            const Edge& e = net.edges[net.out_list[k]];
            const bool by_children = dated_by_children(e.succ);
            const auto& s_start = by_children ? passed[e.succ].early_start : early.start[e.succ];
            const auto& s_finish = by_children ? passed[e.succ].early_finish : early.finish[e.succ];
            if (!s_start || !s_finish)
                continue;
            bool from_finish =
                e.type == LinkType::finish_start || e.type == LinkType::finish_finish;
            bool to_start = e.type == LinkType::finish_start || e.type == LinkType::start_start;
            auto from = ahead(from_finish ? *early.finish[x] : *early.start[x], e.lag);
            if (!from)
                continue;
            long gap = workdays(calendar, every_day, *from, to_start ? *s_start : *s_finish);
            net.dates(e.succ).links[e.link].slack = gap;
            free = free ? std::min(*free, gap) : gap;
        }
        if (!free)
            free = workdays(calendar, every_day, *early.finish[x], *project_finish);
        a.total_float = total;
        a.free_float = std::min(*free, total);
        a.critical = total <= 0;
    }
}

}  // namespace

const char* link_type_name(LinkType type) {
    switch (type) {
        case LinkType::finish_start:
            return "FS";
        case LinkType::start_start:
            return "SS";
        case LinkType::finish_finish:
            return "FF";
        case LinkType::start_finish:
            return "SF";
    }
    return "FS";
}

void schedule_links(PlanState& state, const IdIndex& by_id) {
    // A not_before alone keeps its one-pass order wherever no link bounds its task, whatever
    // links the rest of the plan has; the network takes every other task.
    const std::vector<char> scheduler = schedulers(state);
    std::vector<char> one_pass(scheduler.size());
    std::transform(scheduler.begin(), scheduler.end(), one_pass.begin(),
                   [](char by) { return by == kNotBefore; });
    resolve_not_before(state, by_id, one_pass);
    Network net = build(state, by_id, scheduler);
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> waiting;
    if (!topological_order(net, order, waiting)) {
        // A loop through not_before links that schedule nothing in the network (their task
        // has a start, or waits in its one-pass order) is no fault of the links: those stay
        // out of the analysis, as they always have. Any other loop is one.
        // First those of tasks with dates; then, when not_before alone still loops, those of
        // the tasks waiting on it, which fail below as circular references.
        auto drop_legacy = [&](Network& n, bool dated) {
            std::erase_if(n.edges, [&](const Edge& e) {
                return e.legacy && scheduler[e.succ] != kNetwork &&
                       state.dates[e.succ].start.has_value() == dated;
            });
            index_edges(n);
        };
        drop_legacy(net, true);
        if (!topological_order(net, order, waiting)) {
            Network legacy_only = net;
            std::erase_if(legacy_only.edges, [](const Edge& e) { return !e.legacy; });
            index_edges(legacy_only);
            if (topological_order(legacy_only, order, waiting)) {
                topological_order(net, order, waiting);
                fail_on_cycle(net, waiting);
            }
            drop_legacy(net, false);
            if (!topological_order(net, order, waiting))
                fail_on_cycle(net, waiting);
        }
    }
    Early early;
    early.start.resize(net.size());
    early.finish.resize(net.size());
    early.passed.assign(net.size(), 0);
    forward_pass(net, order, state.calendar, early);
    for (std::uint32_t i = 0; i < state.size(); ++i) {
        if (scheduler[i] != kOther && !state.dates[i].start)
            state.fail_at(i, "not_before", unresolved_not_before(*state.tasks[i]));
    }
    backward_pass(net, order, state.calendar, early);
}

}  // namespace quorvane::schedule
