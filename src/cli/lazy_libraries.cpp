// Cairo, Pango and GLib, and the some forty shared objects they bring (fontconfig, HarfBuzz,
// FreeType, pixman, the X11 client libraries, GIO and its own), are loaded when the first
// picture is drawn or text measured, not at start: `--version` and the CSV outputs never
// load them. Relocating all of them was 93 % of the instructions of `--version`; a program
// that loads only the other libraries started in 24 ms against 56 ms (medians of 41 runs side
// by side on a busy 2-core machine); with this, `--version` takes 0.021 s where it took
// 0.037 s before (bench/run-perf.sh).
//
// libical, and ICU's internationalisation library that it brings, are loaded in the same way
// when a plan's holiday file is first read: relocating them took 3 ms of the 10 ms that a
// program linked with the command's other libraries needs to start and end (medians of 41
// runs side by side, busy 2-core machine). ICU's common library, which the command asks only
// about text beyond ASCII, is loaded when it first does: 1.3 ms of every start (means of
// 201 runs, 6.6 ms against 7.9 ms for a program linked with the other libraries).
//
// Every function of those libraries that the command calls is defined here as a jump
// through a slot. A slot first holds the address of a stub that saves the argument
// registers, loads the function's library (Pango's Cairo library brings the other drawing
// ones) on the first call of any of its functions, looks the function up, stores its address
// in the slot and jumps to it; later calls take one indirect jump. The linker then finds
// every one of these symbols in the executable and, linking with --as-needed, records none
// of the libraries as needed.
#include <dlfcn.h>
#include <unicode/uvernum.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// ICU's functions and its library carry its major version in their names.
#define QUORVANE_TEXT(x) #x
#define QUORVANE_EXPANDED_TEXT(x) QUORVANE_TEXT(x)
#define QUORVANE_ICU(name) \
    "quorvane_lazy " #name QUORVANE_EXPANDED_TEXT(U_ICU_VERSION_SUFFIX) ", 2\n"

// The libraries, by the number that their slots hold.
constexpr const char* LIBRARIES[] = {
    "libpangocairo-1.0.so.0", "libical.so.3",
    "libicuuc.so." QUORVANE_EXPANDED_TEXT(U_ICU_VERSION_MAJOR_NUM)};

void* load(const char* name) {
    void* h = dlopen(name, RTLD_LAZY | RTLD_GLOBAL);
    if (h == nullptr) {
        std::fprintf(stderr, "error: cannot load %s: %s\n", name, dlerror());
        std::abort();
    }
    return h;
}

void* library(std::uintptr_t which) {
    // dlopen is thread-safe and the first call of a static's initialiser runs once.
    if (which == 0) {
        static void* drawing = load(LIBRARIES[0]);
        return drawing;
    }
    if (which == 1) {
        static void* calendar = load(LIBRARIES[1]);
        return calendar;
    }
    static void* unicode = load(LIBRARIES[2]);
    return unicode;
}

}  // namespace

// A slot: the address to jump to, the number of the function's library, the function's name.
extern "C" __attribute__((visibility("hidden"))) void* quorvane_lazy_bind(void** slot) {
    auto which = reinterpret_cast<std::uintptr_t>(slot[1]);
    const char* name = reinterpret_cast<const char*>(slot + 2);
    void* function = dlsym(library(which), name);
    if (function == nullptr) {
        std::fprintf(stderr, "error: %s has no %s: %s\n", LIBRARIES[which], name, dlerror());
        std::abort();
    }
    __atomic_store_n(slot, function, __ATOMIC_RELEASE);
    return function;
}

// The System V x86-64 calling convention passes arguments in rdi, rsi, rdx, rcx, r8, r9 and
// xmm0-xmm7 (rax: vector registers used by a variadic call); arguments beyond those stay on
// the caller's stack, which the jump leaves as it was. r11 is free to use at a call.
asm(R"(
    .text
    .p2align 4
quorvane_lazy_common:
    pushq %rbp
    movq %rsp, %rbp
    subq $192, %rsp
    movq %rdi, 0(%rsp)
    movq %rsi, 8(%rsp)
    movq %rdx, 16(%rsp)
    movq %rcx, 24(%rsp)
    movq %r8, 32(%rsp)
    movq %r9, 40(%rsp)
    movq %rax, 48(%rsp)
    movq %r10, 56(%rsp)
    movdqa %xmm0, 64(%rsp)
    movdqa %xmm1, 80(%rsp)
    movdqa %xmm2, 96(%rsp)
    movdqa %xmm3, 112(%rsp)
    movdqa %xmm4, 128(%rsp)
    movdqa %xmm5, 144(%rsp)
    movdqa %xmm6, 160(%rsp)
    movdqa %xmm7, 176(%rsp)
    movq %r11, %rdi
    call quorvane_lazy_bind
    movq %rax, %r11
    movq 0(%rsp), %rdi
    movq 8(%rsp), %rsi
    movq 16(%rsp), %rdx
    movq 24(%rsp), %rcx
    movq 32(%rsp), %r8
    movq 40(%rsp), %r9
    movq 48(%rsp), %rax
    movq 56(%rsp), %r10
    movdqa 64(%rsp), %xmm0
    movdqa 80(%rsp), %xmm1
    movdqa 96(%rsp), %xmm2
    movdqa 112(%rsp), %xmm3
    movdqa 128(%rsp), %xmm4
    movdqa 144(%rsp), %xmm5
    movdqa 160(%rsp), %xmm6
    movdqa 176(%rsp), %xmm7
    leave
    jmp *%r11

    .macro quorvane_lazy name, library=0
    .text
    .globl \name
    .type \name, @function
\name:
    jmp *.Lslot_\name(%rip)
.Lresolve_\name:
    leaq .Lslot_\name(%rip), %r11
    jmp quorvane_lazy_common
    .size \name, .-\name
    .data
    .balign 8
.Lslot_\name:
    .quad .Lresolve_\name
    .quad \library
    .asciz "\name"
    .text
    .endm
)"
    "quorvane_lazy cairo_arc\n"
    "quorvane_lazy cairo_clip\n"
    "quorvane_lazy cairo_close_path\n"
    "quorvane_lazy cairo_create\n"
    "quorvane_lazy cairo_curve_to\n"
    "quorvane_lazy cairo_destroy\n"
    "quorvane_lazy cairo_fill_preserve\n"
    "quorvane_lazy cairo_font_options_create\n"
    "quorvane_lazy cairo_font_options_destroy\n"
    "quorvane_lazy cairo_font_options_set_hint_metrics\n"
    "quorvane_lazy cairo_font_options_set_hint_style\n"
    "quorvane_lazy cairo_format_stride_for_width\n"
    "quorvane_lazy cairo_image_surface_create_for_data\n"
    "quorvane_lazy cairo_line_to\n"
    "quorvane_lazy cairo_move_to\n"
    "quorvane_lazy cairo_new_path\n"
    "quorvane_lazy cairo_new_sub_path\n"
    "quorvane_lazy cairo_paint\n"
    "quorvane_lazy cairo_pdf_surface_create_for_stream\n"
    "quorvane_lazy cairo_pdf_surface_set_metadata\n"
    "quorvane_lazy cairo_ps_surface_create_for_stream\n"
    "quorvane_lazy cairo_ps_surface_set_eps\n"
    "quorvane_lazy cairo_rectangle\n"
    "quorvane_lazy cairo_restore\n"
    "quorvane_lazy cairo_rotate\n"
    "quorvane_lazy cairo_save\n"
    "quorvane_lazy cairo_scale\n"
    "quorvane_lazy cairo_set_dash\n"
    "quorvane_lazy cairo_set_line_cap\n"
    "quorvane_lazy cairo_set_line_join\n"
    "quorvane_lazy cairo_set_line_width\n"
    "quorvane_lazy cairo_set_operator\n"
    "quorvane_lazy cairo_set_source_rgb\n"
    "quorvane_lazy cairo_set_source_rgba\n"
    "quorvane_lazy cairo_status\n"
    "quorvane_lazy cairo_status_to_string\n"
    "quorvane_lazy cairo_stroke\n"
    "quorvane_lazy cairo_stroke_preserve\n"
    "quorvane_lazy cairo_surface_destroy\n"
    "quorvane_lazy cairo_surface_finish\n"
    "quorvane_lazy cairo_surface_flush\n"
    "quorvane_lazy cairo_surface_set_fallback_resolution\n"
    "quorvane_lazy cairo_surface_status\n"
    "quorvane_lazy cairo_svg_surface_create_for_stream\n"
    "quorvane_lazy cairo_svg_surface_set_document_unit\n"
    "quorvane_lazy cairo_translate\n"
    "quorvane_lazy g_free\n"
    "quorvane_lazy g_object_unref\n"
    "quorvane_lazy g_utf8_make_valid\n"
    "quorvane_lazy g_utf8_validate\n"
    "quorvane_lazy pango_cairo_context_set_font_options\n"
    "quorvane_lazy pango_cairo_context_set_resolution\n"
    "quorvane_lazy pango_cairo_font_map_new\n"
    "quorvane_lazy pango_cairo_show_layout\n"
    "quorvane_lazy pango_cairo_update_context\n"
    "quorvane_lazy pango_context_get_language\n"
    "quorvane_lazy pango_context_get_metrics\n"
    "quorvane_lazy pango_context_get_serial\n"
    "quorvane_lazy pango_context_set_base_dir\n"
    "quorvane_lazy pango_context_set_language\n"
    "quorvane_lazy pango_context_set_matrix\n"
    "quorvane_lazy pango_context_set_round_glyph_positions\n"
    "quorvane_lazy pango_font_description_free\n"
    "quorvane_lazy pango_font_description_new\n"
    "quorvane_lazy pango_font_description_set_absolute_size\n"
    "quorvane_lazy pango_font_description_set_family\n"
    "quorvane_lazy pango_font_description_set_weight\n"
    "quorvane_lazy pango_font_map_create_context\n"
    "quorvane_lazy pango_font_map_load_font\n"
    "quorvane_lazy pango_font_metrics_get_ascent\n"
    "quorvane_lazy pango_font_metrics_get_descent\n"
    "quorvane_lazy pango_font_metrics_unref\n"
    "quorvane_lazy pango_glyph_string_free\n"
    "quorvane_lazy pango_glyph_string_get_width\n"
    "quorvane_lazy pango_glyph_string_new\n"
    "quorvane_lazy pango_language_from_string\n"
    "quorvane_lazy pango_layout_context_changed\n"
    "quorvane_lazy pango_layout_get_baseline\n"
    "quorvane_lazy pango_layout_get_extents\n"
    "quorvane_lazy pango_layout_get_text\n"
    "quorvane_lazy pango_layout_get_unknown_glyphs_count\n"
    "quorvane_lazy pango_layout_index_to_pos\n"
    "quorvane_lazy pango_layout_new\n"
    "quorvane_lazy pango_layout_set_auto_dir\n"
    "quorvane_lazy pango_layout_set_font_description\n"
    "quorvane_lazy pango_layout_set_single_paragraph_mode\n"
    "quorvane_lazy pango_layout_set_text\n"
    "quorvane_lazy pango_shape_with_flags\n"
    "quorvane_lazy icalcomponent_free, 1\n"
    "quorvane_lazy icalcomponent_get_dtstart, 1\n"
    "quorvane_lazy icalcomponent_get_first_component, 1\n"
    "quorvane_lazy icalcomponent_get_first_property, 1\n"
    "quorvane_lazy icalcomponent_get_next_component, 1\n"
    "quorvane_lazy icalcomponent_get_next_property, 1\n"
    "quorvane_lazy icalcomponent_get_status, 1\n"
    "quorvane_lazy icalcomponent_get_summary, 1\n"
    "quorvane_lazy icalcomponent_isa, 1\n"
    "quorvane_lazy icaldurationtype_is_bad_duration, 1\n"
    "quorvane_lazy icalparser_parse_string, 1\n"
    "quorvane_lazy icalproperty_get_dtend, 1\n"
    "quorvane_lazy icalproperty_get_duration, 1\n"
    "quorvane_lazy icalproperty_get_exdate, 1\n"
    "quorvane_lazy icalproperty_get_rdate, 1\n"
    "quorvane_lazy icalproperty_get_rrule, 1\n"
    "quorvane_lazy icalrecur_iterator_free, 1\n"
    "quorvane_lazy icalrecur_iterator_new, 1\n"
    "quorvane_lazy icalrecur_iterator_next, 1\n"
    "quorvane_lazy icalrecurrencetype_day_day_of_week, 1\n"
    "quorvane_lazy icalrecurrencetype_month_is_leap, 1\n"
    "quorvane_lazy icalrecurrencetype_month_month, 1\n"
    "quorvane_lazy icaltime_as_ical_string, 1\n"
    "quorvane_lazy icaltime_is_null_time, 1\n"
    "quorvane_lazy icaltime_null_time, 1\n"
    // One function a line, as above.
    // clang-format off
    QUORVANE_ICU(u_charDigitValue)
    QUORVANE_ICU(u_charType)
    QUORVANE_ICU(u_foldCase)
    QUORVANE_ICU(u_isalpha)
    QUORVANE_ICU(u_isspace)
    QUORVANE_ICU(ucasemap_close)
    QUORVANE_ICU(ucasemap_open)
    QUORVANE_ICU(ucasemap_utf8ToLower)
    QUORVANE_ICU(ucasemap_utf8ToUpper)
    // clang-format on
);
