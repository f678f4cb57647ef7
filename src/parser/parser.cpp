/*
 * Reads a parsed JSON plan into a ChartConfig: the date format first, then the dates, style,
 * calendar and status date, then the tasks recursively, then the arrows and the title. With a null
 * ReadProblems the first failure is thrown, placed at its JSON path. With one, each failure is
 * recorded with an order vector of key positions, the value is left out, and in_file_order sorts
 * the records at the end. A non-null `consumed` is the tree whose unknown task keys are moved into
 * Task::fields instead of copied. The after_tasks callback runs between the tasks and the arrows.
 */
#include "parser/parser.hpp"

#include <array>
#include <cmath>
#include <string_view>

#include "parser/calendar.hpp"
#include "parser/duration.hpp"
#include "parser/planning_keys.hpp"
#include "quorvane/quorvane.hpp"
#include "support/date_reader.hpp"
#include "support/file_output.hpp"
#include "support/json.hpp"
#include "support/regex.hpp"
#include "support/unicode.hpp"

namespace quorvane {
namespace reading {

using support::kind_name;
using support::member;
namespace {

using model::STYLE_TABLE;
using model::StyleKey;
using model::StyleKind;

// A linear scan of KNOWN_TASK_KEYS. Any key not found there is kept in Task::fields.
bool is_known_task_key(std::string_view key) {
    for (auto known : KNOWN_TASK_KEYS) {
        if (known == key)
            return true;
    }
    return false;
}

// Present and not null.
const Json* given(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value != nullptr && !value->is_null() ? value : nullptr;
}

// An absent key gives one shared empty array, so callers loop zero times. A key that is present
// but null is not an array and fails, unlike keys read through given().
const Json& array_member(const Json& object, const char* key, const char* owner) {
    static const Json empty = Json::array();
    const Json* value = member(object, key);
    if (value == nullptr)
        return empty;
    if (!value->is_array()) {
        throw Error(std::string(owner) + key + " must be an array, not " + kind_name(*value));
    }
    return *value;
}

// Names and titles are texts; other values are shown in their text form.
std::string text_of(const Json& value) {
    // A null name or title reads as an empty text.
    if (value.is_null())
        return "";
    return support::text_form(value);
}

// Numbers are returned as they are. A text must be a whole decimal or exponent number, with
// surrounding white space allowed, before it is stripped and converted. A value such as "1e999"
// matches the pattern but overflows to infinity and so fails.
double read_marker_size(const Json& value) {
    static const support::Regex number(
        std::string("\\A[") + support::WHITE_SPACE_CLASS +
        "]*[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?[" + support::WHITE_SPACE_CLASS +
        "]*\\z");
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (number.full_match(text)) {
            double size = std::strtod(support::strip(text).c_str(), nullptr);
            if (std::isfinite(size))
                return size;
        }
        throw Error("could not convert marker_size to a number: " + support::in_quotes(text));
    }
    throw Error("marker_size must be a number, not " + kind_name(value));
}

}  // namespace

Date _parse_date(const Json& value, const std::string& fmt) {
    // Only texts are dates. A number fails here before the format is used.
    if (!value.is_string()) {
        throw Error("a date must be a text, not " + kind_name(value));
    }
    return support::read_date(value.get_ref<const std::string&>(), fmt);
}

Style _parse_style(const Json& data) {
    Style style;
    if (data.is_null())
        return style;
    if (!data.is_object()) {
        throw Error("style must be an object, not " + kind_name(data));
    }
    // Each STYLE_TABLE entry copies the raw JSON value through its pointer to member. Keys that
    // are absent leave the defaults.
    for (const StyleKey& key : STYLE_TABLE) {
        if (const Json* value = member(data, std::string(key.key).c_str()))
            style.*key.member = *value;
    }
    // This records whether the key is present, even when its value is null.
    style.width_given = member(data, "width") != nullptr;
    return style;
}

namespace {

// One element of `arrows`, at `where` ("arrows[2]").
Arrow read_arrow(const Json& element, const std::string& where) {
    if (!element.is_object()) {
        throw Error("an arrow must be an object, not " + kind_name(element)).at(where, "", "");
    }
    const Json* from = member(element, "from");
    const Json* to = member(element, "to");
    if (from == nullptr)
        throw Error("arrow is missing the key 'from'").at(where, "", "from");
    if (to == nullptr)
        throw Error("arrow is missing the key 'to'").at(where, "", "to");
    Arrow arrow{.from_id = read_task_id(*from), .to_id = read_task_id(*to)};
    // A color key set to null fails, while a null label is skipped because it is read through
    // given().
    if (const Json* v = member(element, "color")) {
        if (v->is_null())
            throw Error("arrow color must be a colour text, not null").at(where, "", "color");
        arrow.color = text_of(*v);
    }
    if (const Json* v = given(element, "label"))
        arrow.label = support::text_form(*v);
    return arrow;
}

// Where a task stands in the description, written out only for a failure:
// "tasks[2].children[0]".
struct TaskPlace {
    const TaskPlace* parent = nullptr;
    std::size_t index = 0;
    const Json* object = nullptr;  // the task as written

    // Built by recursion through the parents: the first child of the third top-level task gives
    // "tasks[2].children[0]".
    std::string path() const {
        return (parent == nullptr ? std::string("tasks") : parent->path() + ".children") + "[" +
               std::to_string(index) + "]";
    }
    // Where the task stands in the file, for the order of gathered problems.
    std::vector<std::size_t> order(const ReadProblems& problems) const {
        // For tasks[2].children[0] this gives {position of "tasks", 2, position of "children" in
        // task 2, 0}. Comparing these vectors lexicographically puts the problems in file order.
        std::vector<std::size_t> indices =
            parent == nullptr ? std::vector<std::size_t>{key_index(problems.top(), "tasks")}
                              : parent->order(problems);
        if (parent != nullptr)
            indices.push_back(key_index(*parent->object, "children"));
        indices.push_back(index);
        return indices;
    }
};

// Runs `read`; a failure stops the read, or, when problems are gathered, is recorded by
// `record` and leaves the value out.
template <class Read, class Record>
auto or_record(ReadProblems* problems, const Read& read, const Record& record)
    -> std::optional<decltype(read())> {
    // Without gathering, a failure propagates untouched.
    if (problems == nullptr)
        return read();
    try {
        return read();
    } catch (Error& e) {
        record(e);
        return std::nullopt;
    }
}

// Places a failure at the key being read, unless one nearer to the value placed it already.
template <class Read>
auto at_key(const std::string& where, const std::string& task, const char* key, const Read& read)
    -> decltype(read()) {
    try {
        return read();
    } catch (Error& e) {
        e.at(where, task, key);
        throw;
    }
}

Task read_task(const Json& data, const std::string& date_format, int depth, Json* consumed,
               const TaskPlace& place, ReadProblems* problems) {
    // Parsed text is bounded by the JSON depth limit already; this guards values built in code.
    constexpr int MAX_TASK_DEPTH = 1000;
    if (depth > MAX_TASK_DEPTH) {
        throw Error("tasks are nested deeper than " + std::to_string(MAX_TASK_DEPTH) + " levels")
            .at(place.path(), "", "");
    }
    Task task;
    // A plain text task is only a name. It has no other values, no children and no extra fields.
    if (data.is_string()) {
        task.name = data.get<std::string>();
        return task;
    }
    if (!data.is_object()) {
        throw Error("a task must be a text or an object, not " + kind_name(data))
            .at(place.path(), "", "");
    }
    const Json* name = member(data, "name");
    // An absent name becomes "Unnamed", but a null name becomes an empty text.
    task.name = name != nullptr ? text_of(*name) : "Unnamed";
    // The key being read: a failure is placed there.
    const char* key = "";
    // `record` reads `key` when the failure happens, so the failure is placed at the key most
    // recently set by value_at or by the children step.
    auto record = [&](Error& e) {
        e.at(place.path(), task.name, key);
        std::vector<std::size_t> order = place.order(*problems);
        // An empty key means the failure belongs to the task as a whole, so its order stops at the
        // task.
        if (*key != '\0')
            order.push_back(key_index(data, key));
        problems->add(std::move(order), e);
    };
    // One key's value: when problems are gathered, a value that does not read is left out
    // and the task read on.
    auto value_at = [&](const char* value_key, const auto& read) {
        key = value_key;
        return or_record(problems, read, record);
    };
    try {
        if (const Json* v = given(data, "description"))
            task.description = support::text_form(*v);
        if (const Json* v = given(data, "id"))
            task.id = read_task_id(*v);
        if (const Json* v = given(data, "color"))
            task.color = *v;
        if (const Json* v = given(data, "not_before"))
            task.not_before = read_task_id(*v);
        if (const Json* v = member(data, "milestone"))
            task.milestone = support::truthy(*v);
        if (const Json* v = member(data, "marker_size"))
            task.marker_size = value_at("marker_size", [&] { return read_marker_size(*v); });
        if (const Json* v = given(data, "marker"))
            task.marker = support::text_form(*v);
        if (const Json* v = member(data, "bold"))
            task.bold = support::truthy(*v);
        // An unreadable duration does not fail here. Its message is kept in duration_problem and
        // the text in duration_spec, so it fails later only where it is needed.
        if (const Json* v = given(data, "duration")) {
            task.duration_spec = support::text_form(*v);
            task.given.duration = task.duration_spec;
            try {
                task.duration = _parse_duration(Json(*task.duration_spec));
            } catch (const Error& e) {
                task.duration_problem = e.what();
            }
        }
        if (const Json* v = member(data, "start")) {
            task.start = value_at("start", [&] { return _parse_date(*v, date_format); });
            task.given.start = true;
        }
        if (const Json* v = member(data, "end")) {
            task.end = value_at("end", [&] { return _parse_date(*v, date_format); });
            task.given.end = true;
        }
        // A duration counted from a given start is needed by every output: it fails here, in
        // the order of the file, like a date that cannot be read.
        if (task.start && task.has_duration() && !task.end && !task.duration) {
            // The lambda always throws, so value_at turns the kept message into a failure placed
            // at "duration".
            value_at("duration", [&]() -> bool { throw Error(task.duration_problem); });
        }
        if (const Json* v = given(data, "after")) {
            task.links = value_at("after", [&] {
                             return read_links(*v, task.name);
                         }).value_or(std::vector<Link>{});
        }
        // The not_before link is added after the `after` links. It is added even when reading
        // `after` failed and left no links.
        if (!task.not_before.empty())
            task.links.push_back(Link{.task = task.not_before, .from_not_before = true});
        if (const Json* v = given(data, "deadline")) {
            task.deadline =
                value_at("deadline", [&] { return read_deadline(*v, date_format, task.name); });
        }
        if (const Json* v = given(data, "progress"))
            task.progress = read_task_progress(*v, task.name, task.progress_error);
        // A milestone's date is its own `date`, else its start, else its end. An unreadable `date`
        // does not fall back to the start.
        if (task.milestone) {
            if (const Json* v = member(data, "date")) {
                task.milestone_date =
                    value_at("date", [&] { return _parse_date(*v, date_format); });
                task.given.date = true;
            } else if (task.start) {
                task.milestone_date = task.start;
            } else if (task.end) {
                task.milestone_date = task.end;
            }
        }
        // A `children` value that is not an array is placed at "children".
        key = "children";
        const Json& children = array_member(data, "children", "task ");
        task.children.reserve(children.size());
        for (std::size_t i = 0; i < children.size(); ++i) {
            // The child's slot in the consumed tree lines up with children[i], so the child's
            // extra fields are moved from the matching element.
            Json* child = consumed != nullptr ? &(*consumed)["children"][i] : nullptr;
            task.children.push_back(read_task(children[i], date_format, depth + 1, child,
                                              TaskPlace{&place, i, &children[i]}, problems));
        }
    } catch (Error& e) {
        // When problems are gathered, a failure that value_at did not catch, such as a bad id or a
        // non-array `children`, is recorded here. The task keeps what was read before it, but
        // loses its later keys and its extra fields.
        if (problems == nullptr) {
            e.at(place.path(), task.name, key);
            throw;
        }
        record(e);  // and the rest of the task is left out
        return task;
    }
    // Keys of an object are unique: each is appended without a search.
    if (consumed != nullptr) {
        // The values are moved out only after every known key and child is read. In load_chart
        // `consumed` and `data` are the same tree, so the values read earlier are not disturbed.
        for (auto& [field, value] : consumed->items()) {
            if (!is_known_task_key(field))
                support::append_member(task.fields, field, std::move(value));
        }
    } else {
        for (const auto& [field, value] : data.items()) {
            if (!is_known_task_key(field))
                support::append_member(task.fields, field, value);
        }
    }
    return task;
}

}  // namespace

Task _parse_task(const Json& data, const std::string& date_format, int depth, Json* consumed) {
    // A single task read on its own is read strictly and named as "tasks[0]" in failures.
    return read_task(data, date_format, depth, consumed, TaskPlace{nullptr, 0, &data}, nullptr);
}

namespace {

ChartConfig read_chart(const Json& data, const std::string& base_folder, Json* consumed,
                       const std::function<void(const ChartConfig&)>& after_tasks,
                       ReadProblems* problems) {
    if (!data.is_object()) {
        throw Error("the description must be a JSON object, not " + kind_name(data));
    }
    ChartConfig config;
    // "dateformat" wins when both keys are given, and a failure is placed at whichever key was
    // used.
    const Json* format = member(data, "dateformat");
    if (format == nullptr)
        format = member(data, "date_format");
    if (format != nullptr) {
        // This failure is thrown even when problems are gathered, because every date depends on
        // the format. _read_problems records it with an empty order.
        if (!format->is_string()) {
            throw Error("dateformat must be a text, not " + kind_name(*format))
                .at("", "", member(data, "dateformat") != nullptr ? "dateformat" : "date_format");
        }
        config.date_format = format->get<std::string>();
    }
    // Top-level values: a failure is placed at its key and, when problems are gathered,
    // recorded with the value left out.
    auto top = [&](const char* key, const auto& read) {
        return or_record(
            problems, [&] { return at_key("", "", key, read); },
            [&](Error& e) { problems->add({key_index(data, key)}, e); });
    };
    if (const Json* v = member(data, "start"))
        config.start = top("start", [&] { return _parse_date(*v, config.date_format); });
    if (const Json* v = member(data, "end"))
        config.end = top("end", [&] { return _parse_date(*v, config.date_format); });
    if (const Json* v = member(data, "style"))
        config.style = top("style", [&] { return _parse_style(*v); }).value_or(Style{});
    // The calendar's messages name their own path ("calendar.holidays[1]: ...").
    if (const Json* v = given(data, "calendar")) {
        // The calendar gets `problems` and records its own failures inside. Only a failure that
        // still escapes is recorded under the calendar's key position.
        config.calendar = or_record(
            problems,
            [&] { return _parse_calendar(*v, config.date_format, base_folder, problems); },
            [&](Error& e) { problems->add({key_index(data, "calendar")}, e); });
    }
    if (const Json* v = given(data, "status_date")) {
        config.status_date =
            top("status_date", [&] { return read_status_date(*v, config.date_format); });
    }
    static const Json no_list = Json::array();
    // The array is returned by pointer so that or_record can wrap it in an optional. When
    // gathering, a `tasks` value that is not an array is recorded and no tasks are read.
    const Json& tasks =
        *top("tasks", [&] { return &array_member(data, "tasks", ""); }).value_or(&no_list);
    config.tasks.reserve(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        Json* element = consumed != nullptr ? &(*consumed)["tasks"][i] : nullptr;
        TaskPlace place{nullptr, i, &tasks[i]};
        // A task's own read records its failures and returns a partial task. This record only sees
        // failures thrown before that, such as the depth limit or a task that is neither a text
        // nor an object.
        std::optional<Task> task = or_record(
            problems,
            [&] { return read_task(tasks[i], config.date_format, 0, element, place, problems); },
            [&](Error& e) { problems->add(place.order(*problems), e); });
        if (task)
            config.tasks.push_back(std::move(*task));
    }
    // The callback sees the finished task list, but no arrows and no title yet.
    if (after_tasks)
        after_tasks(config);
    const Json& arrows =
        *top("arrows", [&] { return &array_member(data, "arrows", ""); }).value_or(&no_list);
    for (std::size_t i = 0; i < arrows.size(); ++i) {
        const Json& element = arrows[i];
        std::optional<Arrow> arrow = or_record(
            problems, [&] { return read_arrow(element, "arrows[" + std::to_string(i) + "]"); },
            [&](Error& e) {
                // The order is {position of "arrows", i}, plus the position of the failing key
                // when the arrow is an object and the failure names a key.
                std::vector<std::size_t> order{key_index(data, "arrows"), i};
                if (element.is_object() && !e.key().empty())
                    order.push_back(key_index(element, e.key()));
                problems->add(std::move(order), e);
            });
        if (arrow)
            config.arrows.push_back(std::move(*arrow));
    }
    if (const Json* v = member(data, "title"))
        config.title = text_of(*v);
    return config;
}

}  // namespace

std::vector<Error> ReadProblems::in_file_order() && {
    // The stable sort keeps records with equal orders in the order they were added. A shorter
    // order sorts before a longer one that extends it, so {} (a failure at the very start) comes
    // first and {3} comes before {3, 0}.
    std::stable_sort(found_.begin(), found_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Error> errors;
    errors.reserve(found_.size());
    for (auto& [order, error] : found_)
        errors.push_back(std::move(error));
    return errors;
}

// Counts the members before `key` in the object's iteration order. A missing key gives the member
// count, which places it after every key.
std::size_t key_index(const Json& object, std::string_view key) {
    std::size_t index = 0;
    for (const auto& item : object.items()) {
        if (item.key() == key)
            break;
        ++index;
    }
    return index;
}

ChartConfig _parse_chart(const Json& data, const std::string& base_folder, Json* consumed,
                         const std::function<void(const ChartConfig&)>& after_tasks) {
    return read_chart(data, base_folder, consumed, after_tasks, nullptr);
}

std::vector<Error> _read_problems(const Json& data, const std::string& base_folder) {
    // Gathering mode: read_chart never receives a consumed tree here, so the input is left
    // unchanged.
    ReadProblems problems(data);
    try {
        read_chart(data, base_folder, nullptr, {}, &problems);
    } catch (Error& e) {
        // Only what stops the read at its very start (not an object, no date format).
        problems.add({}, e);
    }
    return std::move(problems).in_file_order();
}

}  // namespace reading

ChartConfig parse_chart(const Json& data) {
    return parse_chart(data, "");
}

ChartConfig parse_chart(const Json& data, const std::string& base_folder) {
    // No consumed tree is passed, so the caller's JSON keeps its task fields and they are copied.
    return support::as_reading([&] { return reading::_parse_chart(data, base_folder, nullptr); });
}

ChartConfig load_chart(const std::string& path) {
    return support::as_reading([&] {
        // The text is released once parsed: a large plan holds its tree and its models, not
        // also its bytes. Nor its tree: the tasks' extra fields are moved out of it.
        Json json = support::parse_json_text(support::read_file(path));
        // The tree is passed both as the data to read and as the consumed tree. The file's folder
        // is used to find a relative holidays_file.
        return reading::_parse_chart(json, support::parent_folder(path), &json);
    });
}

}  // namespace quorvane
