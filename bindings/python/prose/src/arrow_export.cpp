/*
 * Exports one set of filled columns as an Arrow C stream of a single struct batch. new_stream
 * keeps the shared columns in a StreamState; get_schema turns the static Field tree into
 * ArrowSchema nodes, and get_next turns the ArraySpec tree from batch_spec into ArrowArray nodes.
 * The two trees are matched by position alone, so their children must keep the same order and
 * nesting. Each array node holds its own share of the columns, so the buffers stay valid after the
 * stream is released.
 */
#include "arrow_export.hpp"

#include <new>
#include <vector>

namespace tempiro::python::prose {
namespace {

// A column of the schema: its name, its format and whether it may be null.
struct Field {
    // Readers get both strings as bare pointers, without a copy, so they must outlive every
    // exported schema; literals do.
    const char* name;
    const char* format;
    bool nullable;
    std::vector<Field> children;
};

const Field& root_field() {
    // The order must match column_names and the children in batch_spec, and each format must fit
    // its vector: "l" for int64, "tdD" for int32 days, "U" for 64-bit offsets and bytes, "b" for
    // one bit a row.
    static const Field root{"", "+s", false, {
        {"row", "l", false, {}},
        {"start", "l", false, {}},
        {"end", "l", false, {}},
        {"byte_start", "l", false, {}},
        {"byte_end", "l", false, {}},
        {"text", "U", false, {}},
        {"kind", "U", false, {}},
        {"date", "tdD", true, {}},
        {"interval", "+s", true, {{"start", "tdD", true, {}}, {"end", "tdD", true, {}}}},
        {"grain", "U", true, {}},
        {"ambiguous", "b", false, {}},
    }};
    return root;
}

// What one schema node owns: its children.
struct SchemaNode {
    // Must not be resized once pointers holds addresses into it.
    std::vector<ArrowSchema> children;
    std::vector<ArrowSchema*> pointers;
};

// A reader may move a child out and set its release to null here; such a child is skipped and
// lives on with its new owner.
void release_schema(ArrowSchema* schema) {
    auto* node = static_cast<SchemaNode*>(schema->private_data);
    for (ArrowSchema* child : node->pointers) {
        if (child->release != nullptr) child->release(child);
    }
    delete node;
    schema->release = nullptr;
}

// Builds the node depth first and writes *out last, so running out of memory leaves *out as it
// was.
void fill_schema(const Field& field, ArrowSchema* out) {
    auto node = std::make_unique<SchemaNode>();
    node->children.resize(field.children.size());
    node->pointers.reserve(field.children.size());
    for (std::size_t i = 0; i < field.children.size(); ++i) {
        fill_schema(field.children[i], &node->children[i]);
        node->pointers.push_back(&node->children[i]);
    }
    ArrowSchema** children = node->pointers.empty() ? nullptr : node->pointers.data();
    *out = ArrowSchema{field.format, field.name, nullptr,
                       field.nullable ? ARROW_FLAG_NULLABLE : 0,
                       static_cast<int64_t>(field.children.size()), children, nullptr,
                       release_schema, node.release()};
}

// What one array node owns: a share of the columns, its buffer pointers and
// its children, which a reader may take over and release on their own.
struct ArrayNode {
    std::shared_ptr<const Columns> columns;
    std::vector<const void*> buffers;
    std::vector<ArrowArray> children;
    std::vector<ArrowArray*> pointers;
};

// Deleting the node also drops its share of the columns; the vectors are freed with the last
// share.
void release_array(ArrowArray* array) {
    auto* node = static_cast<ArrayNode*>(array->private_data);
    for (ArrowArray* child : node->pointers) {
        if (child->release != nullptr) child->release(child);
    }
    delete node;
    array->release = nullptr;
}

// Where an empty column's buffers point: no buffer may be null.
alignas(64) const std::int64_t nothing[8] = {};

// An empty vector may give a null pointer, so it is replaced by `nothing`. A std::string does not
// fit this template: data(s.bytes) finds std::data instead, whose pointer is not null even for an
// empty string.
template <class T>
const void* data(const std::vector<T>& values) {
    return values.empty() ? static_cast<const void*>(nothing) : values.data();
}

// A plan of one array that owns no memory of its own: buffers point into the columns, in Arrow's
// order, validity bitmap first.
struct ArraySpec {
    std::int64_t null_count = 0;
    std::vector<const void*> buffers;
    std::vector<ArraySpec> children;
};

void fill_array(const std::shared_ptr<const Columns>& columns, const ArraySpec& spec,
                ArrowArray* out) {
    auto node = std::make_unique<ArrayNode>(ArrayNode{columns, spec.buffers, {}, {}});
    node->children.resize(spec.children.size());
    node->pointers.reserve(spec.children.size());
    for (std::size_t i = 0; i < spec.children.size(); ++i) {
        fill_array(columns, spec.children[i], &node->children[i]);
        node->pointers.push_back(&node->children[i]);
    }
    // Braced initialisers run from left to right, so node.release() must stay last: the entries
    // before it still read through node. Every array, nested ones too, has columns->rows as its
    // length.
    ArrowArray** children = node->pointers.empty() ? nullptr : node->pointers.data();
    *out = ArrowArray{columns->rows, spec.null_count, 0,
                      static_cast<int64_t>(node->buffers.size()),
                      static_cast<int64_t>(node->pointers.size()), node->buffers.data(), children,
                      nullptr, release_array, node.release()};
}

// A null first buffer tells the reader that no value is null. The interval, its two days and the
// grain share one bitmap and one count: with no_interval at 2, all four report 2 nulls and point
// to interval_valid.
ArraySpec batch_spec(const Columns& c) {
    const auto numbers = [](const std::vector<std::int64_t>& v) {
        return ArraySpec{0, {nullptr, data(v)}, {}};
    };
    const auto strings = [&c](const Strings& s, bool may_be_null) {
        return ArraySpec{may_be_null ? c.no_interval : 0,
                         {may_be_null && c.no_interval > 0 ? data(c.interval_valid) : nullptr,
                          data(s.offsets), data(s.bytes)},
                         {}};
    };
    const auto days = [&](const std::vector<std::int32_t>& v, std::int64_t nulls,
                          const std::vector<std::uint8_t>& valid) {
        return ArraySpec{nulls, {nulls > 0 ? data(valid) : nullptr, data(v)}, {}};
    };
    const auto interval_days = [&](const std::vector<std::int32_t>& v) {
        return days(v, c.no_interval, c.interval_valid);
    };
    return ArraySpec{0, {nullptr}, {
        numbers(c.row), numbers(c.start), numbers(c.end), numbers(c.byte_start),
        numbers(c.byte_end), strings(c.text, false), strings(c.kind, false),
        days(c.date, c.no_date, c.date_valid),
        ArraySpec{c.no_interval, {c.no_interval > 0 ? data(c.interval_valid) : nullptr},
                  {interval_days(c.interval_start), interval_days(c.interval_end)}},
        strings(c.grain, true), ArraySpec{0, {nullptr, data(c.ambiguous)}, {}},
    }};
}

struct StreamState {
    std::shared_ptr<const Columns> columns;
    bool handed = false;
};

// Each call builds a new tree, which the reader releases apart from the stream.
int get_schema(ArrowArrayStream*, ArrowSchema* out) {
    try {
        fill_schema(root_field(), out);
        return 0;
    } catch (const std::bad_alloc&) {
        return 12;  // ENOMEM
    }
}

// Columns without rows still give one batch, of length 0, before the end.
int get_next(ArrowArrayStream* stream, ArrowArray* out) {
    auto* state = static_cast<StreamState*>(stream->private_data);
    if (state->handed) {
        out->release = nullptr;  // the end of the stream
        return 0;
    }
    try {
        fill_array(state->columns, batch_spec(*state->columns), out);
        // Set only after the batch is built, so a call that ran out of memory can be repeated.
        state->handed = true;
        return 0;
    } catch (const std::bad_alloc&) {
        return 12;
    }
}

const char* get_last_error(ArrowArrayStream*) { return nullptr; }

// Frees the state only; the ArrowArrayStream struct itself stays with its owner.
void release_stream(ArrowArrayStream* stream) {
    delete static_cast<StreamState*>(stream->private_data);
    stream->release = nullptr;
}

}  // namespace

// The columns must not change from here on: a vector that grows would move the buffers that
// exported arrays point to.
ArrowArrayStream* new_stream(std::shared_ptr<const Columns> columns) {
    auto* state = new StreamState{std::move(columns)};
    return new ArrowArrayStream{get_schema, get_next, get_last_error, release_stream, state};
}

}  // namespace tempiro::python::prose
