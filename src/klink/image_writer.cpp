#include "klink/image_writer.hpp"

#include <unordered_map>

#include "klink/code_fixup.hpp"
#include "klink/image_stream.hpp"
#include "klink/init_records.hpp"
#include "klink/link_context.hpp"
#include "klink/object_reader.hpp"
#include "klink/output_files.hpp"
#include "klink/overlays.hpp"
#include "klink/record_fields.hpp"
#include "klink/report.hpp"

namespace klink {
namespace {

constexpr int boot_kilobytes_per_page = 8;

int lowest_page(std::uint32_t mask) {
    for (int n = 0; n < 8; ++n)
        if (mask & (1u << n)) return n;
    return -1;
}

std::uint32_t link_boot_pages(const link_context& ctx) {
    std::uint32_t mask = 0;
    for (const module_lists& lists : ctx.tables.modules) mask |= ctx.tables.symbols[lists.symbol].boot_pages;
    return mask;
}

// The module name of a module-begin record: the last field, after the
// options.
std::string module_begin_name(std::string_view line) {
    std::size_t at = 4;
    while (at + 1 < line.size() && line[at] == ',') {
        char option = line[at + 1];
        at += 2;
        switch (option) {
        case 'a':
        case 'b': read_hex(line, at); break;
        case 'n': read_name(line, at); break;
        case 'r':
            if (at < line.size()) ++at;
            break;
        default: break;
        }
    }
    return read_name(line, at);
}

class image_writer {
public:
    explicit image_writer(link_context& ctx) : ctx_(ctx) {
        for (const module_lists& lists : ctx.tables.modules)
            modules_.emplace(ctx.tables.symbols[lists.symbol].name, lists.symbol);
    }

    void run() {
        open_relocation_files();
        check_boot_memory_size();
        pass_.main.name = ctx_.names.executable;
        try {
            pass_.main_output = std::make_unique<vsx::output_file>(pass_.main.name);
        } catch (const vsx::output_error&) {
            report(ctx_, msg::cannot_create_executable, {pass_.main.name});
        }
        pass_.main.file = pass_.main_output->stream();
        write_start_mark(pass_.main);
        code_pass();
        data_pass();
        write_end_mark(pass_.main);
        flush_image(pass_.main);
        pass_.main.file = nullptr;
        finish_relocation_files();
        commit_output(ctx_, *pass_.main_output);
    }

private:
    void finish_relocation_files() {
        if (relocation_code_) commit_output(ctx_, *relocation_code_);
        if (relocation_data_) commit_output(ctx_, *relocation_data_);
    }

    void open_relocation_files() {
        if (!ctx_.settings.relocation_file) return;
        std::string code = ctx_.settings.relocation_base + ".cde";
        std::string data = ctx_.settings.relocation_base + ".int";
        try {
            relocation_code_ = std::make_unique<vsx::output_file>(code);
            relocation_data_ = std::make_unique<vsx::output_file>(data);
        } catch (const vsx::output_error&) {
            report(ctx_, msg::cannot_open_relocation_file, {code});
        }
    }

    void check_boot_memory_size() {
        std::uint32_t mask = link_boot_pages(ctx_);
        const architecture_settings& a = ctx_.arch();
        if (mask != 0 && !a.booting) report(ctx_, msg::no_boot_memory, {a.system_name, ctx_.names.architecture});
        int pages = 0;
        for (int n = 0; n < 8; ++n)
            if (mask & (1u << n)) pages = n + 1;
        long kilobytes = static_cast<long>(a.boot_memory_size / 1024);
        if (pages * boot_kilobytes_per_page > kilobytes)
            report(ctx_, msg::boot_image_too_large,
                   {pages * boot_kilobytes_per_page, kilobytes, a.system_name, ctx_.names.architecture});
    }

    // A module's records go to the relocation file once, however many boot
    // pages read them again.
    void copy_line(std::FILE* relocation, const std::string& line) {
        if (!relocation || repeating_) return;
        std::fwrite(line.data(), 1, line.size(), relocation);
        std::fputc('\n', relocation);
    }

    index find_module(const std::string& name) {
        auto found = modules_.find(name);
        if (found == modules_.end()) internal_error(ctx_, "new module search fail");
        return found->second;
    }

    // The name of the file being read, copied only when another is opened.
    void take_file_name(const record_stream& stream) {
        if (stream.files_opened() == files_named_) return;
        files_named_ = stream.files_opened();
        pass_.input_name = stream.file_name();
    }

    const symbol_record& module() const { return ctx_.tables.symbols[pass_.module]; }
    bool has_address(int page) const { return module().address[static_cast<std::size_t>(page)] >= 0; }
    std::int64_t address(int page) const { return module().address[static_cast<std::size_t>(page)]; }

    void open_module_block(char memory, std::int64_t start, int digits) {
        open_block(*pass_.current, memory, module().rom ? 'O' : 'A', start, digits);
    }

    void open_boot_block(int boot_page) {
        char memory = module().memory == memory_space::program ? 'B' : 'D';
        open_block(*pass_.current, memory, 'O', address(pass_.page) + boot_page * boot_page_size,
                   address_digits(ctx_));
    }

    void reposition(record_stream& stream) {
        if (!stream.seek(resume_)) report(ctx_, msg::seek_failed, {stream.file_name()});
        repeating_ = true;
    }

    void code_pass() {
        record_stream stream(ctx_, ".cde");
        files_named_ = 0;
        stream.overlay_step = [this](index overlay, bool begin) {
            if (overlay == none) return;
            if (begin) ovl_open_image(ctx_, pass_, overlay_image_, overlay, false);
            else ovl_close_image(ctx_, pass_, overlay_image_, overlay, false);
        };
        for (int type; (type = stream.next_record()) != record_stream::end_of_input;) {
            const std::string& line = stream.line();
            take_file_name(stream);
            copy_line(relocation_code_ ? relocation_code_->stream() : nullptr, line);
            if (type == 'c') {
                code_written_ = true;
                fix_code_word(ctx_, pass_, line);
            } else if (type == 'm') {
                if (line.starts_with("$m.i")) code_module_begin(stream, line);
                else code_module_end(stream);
            }
        }
    }

    void code_module_begin(record_stream& stream, const std::string& line) {
        pass_.module = find_module(module_begin_name(line));
        repeating_ = false;
        code_written_ = false;
        resume_ = stream.tell();
        pages_left_ = module().boot_pages;
        route_stream(ctx_, pass_, module().allocation);
        pass_.page = pages_left_ == 0 ? 0 : 1 + lowest_page(pages_left_);
        if (!has_address(pass_.page)) return;
        char memory = module().memory == memory_space::program ? 'P' : 'D';
        if (pages_left_ == 0) {
            open_module_block(memory, address(0), address_digits(ctx_));
            return;
        }
        int boot_page = lowest_page(pages_left_);
        pages_left_ &= ~(1u << boot_page);
        if (ctx_.arch().booting && address(pass_.page) > internal_boot_limit) {
            report(ctx_, msg::bootable_placed_externally, {module().name, address(pass_.page)});
            open_module_block(memory, address(pass_.page), address_digits(ctx_));
            return;
        }
        open_boot_block(boot_page);
    }

    void code_module_end(record_stream& stream) {
        repeating_ = false;
        if (pass_.module == none || !has_address(pass_.page)) return;
        if (!code_written_) write_word(*pass_.current, 0, 6);
        close_block(*pass_.current);
        if (!code_written_) return;
        pass_.page = 0;
        if (pages_left_ == 0) return;
        int boot_page = lowest_page(pages_left_);
        pass_.page = boot_page + 1;
        pages_left_ &= ~(1u << boot_page);
        open_boot_block(boot_page);
        reposition(stream);
    }

    void data_pass() {
        record_stream stream(ctx_, ".int");
        files_named_ = 0;
        stream.overlay_step = [this](index overlay, bool begin) {
            if (overlay == none) ovl_write_table(ctx_, pass_);
            else if (begin) ovl_open_image(ctx_, pass_, overlay_image_, overlay, true);
            else ovl_close_image(ctx_, pass_, overlay_image_, overlay, true);
        };
        pass_.module = none;
        pass_.page = 0;
        repeating_ = false;
        for (int type; (type = stream.next_record()) != record_stream::end_of_input;) {
            const std::string& line = stream.line();
            take_file_name(stream);
            copy_line(relocation_data_ ? relocation_data_->stream() : nullptr, line);
            if (type == 'i' || type == 'b') {
                pass_.byte_records = type == 'b';
                write_init_record(ctx_, pass_, line, pass_.page);
            } else if (type == 'm') {
                if (line.starts_with("$m.i")) data_module_begin(stream, line);
                else data_module_end(stream);
            }
        }
    }

    void data_module_begin(record_stream& stream, const std::string& line) {
        pass_.module = find_module(module_begin_name(line));
        repeating_ = false;
        resume_ = stream.tell();
        pages_left_ = module().boot_pages;
        pass_.page = 0;
        if (pages_left_ != 0) {
            int boot_page = lowest_page(pages_left_);
            pass_.page = boot_page + 1;
            pages_left_ &= ~(1u << boot_page);
        }
    }

    void data_module_end(record_stream& stream) {
        repeating_ = false;
        pass_.page = 0;
        if (pages_left_ == 0) return;
        int boot_page = lowest_page(pages_left_);
        pass_.page = boot_page + 1;
        pages_left_ &= ~(1u << boot_page);
        reposition(stream);
    }

public:
    // A pass that stops part way gives its files what it wrote so far, as
    // the streams would at their close.
    ~image_writer() {
        flush_image(overlay_image_);
        flush_image(pass_.main);
    }

private:
    link_context& ctx_;
    image_pass pass_;
    image_stream overlay_image_;  // the one overlay image open at a time
    std::unordered_map<std::string, index> modules_;
    std::unique_ptr<vsx::output_file> relocation_code_;
    std::unique_ptr<vsx::output_file> relocation_data_;
    std::size_t files_named_ = 0;  // files_opened() of the stream when input_name was taken
    bool code_written_ = false;
    bool repeating_ = false;
    long resume_ = -1;
    std::uint32_t pages_left_ = 0;
};

}  // namespace

void write_image(link_context& ctx) { image_writer(ctx).run(); }

void check_boot_pages(link_context& ctx) {
    if (!ctx.arch().booting) return;
    const memory_lists& m = ctx.lists_of(memory_space::program);
    for (int n = 0; n < 8; ++n) {
        index head = m.page_heads[static_cast<std::size_t>(n + 1)];
        if (head >= m.nodes.size()) continue;
        for (index node = m.nodes[head].next; node != none && node < m.nodes.size(); node = m.nodes[node].next) {
            const used_block& range = m.nodes[node];
            if (range.start >= boot_page_size) continue;
            std::int64_t first = range.start + n * boot_page_size;
            std::int64_t last = first + range.length - 1;
            bool covered = false;
            for (const segment& seg : ctx.segments)
                if (seg.memory == memory_space::boot && seg.start <= first && last <= seg.start + seg.length - 1)
                    covered = true;
            if (!covered) report(ctx, msg::boot_images_too_large, {n});
        }
    }
}

}  // namespace klink
