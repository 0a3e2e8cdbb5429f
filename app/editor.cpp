/*
 * Builds the argument list or desktop entry that opens a file in an editor, then starts it and
 * reports what became of it. A command comes from the user's template or, when that is blank, from
 * the default application for plain text; a failure on the way is kept as its problem, with no
 * arguments. Starting goes through GIO when a desktop entry is set and through a direct spawn
 * otherwise. Both hand a Launch object to the GLib main loop, which reads the editor's standard
 * error and waits for its exit.
 */
#include "editor.h"

#include "desktopexec.h"

#include <gdk/gdk.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <glib-unix.h>
#include <wx/translation.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

std::string replaced(std::string text, std::string_view mark, const std::string& with)
{
    // The search goes on behind the inserted text, so a value that itself holds the mark is not
    // replaced again and the loop ends.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
        text.replace(at, mark.size(), with);
    return text;
}

std::string basename(const std::string& path)
{
    // Without a slash rfind gives npos, and npos + 1 is 0: "gvim" stays whole, as "/usr/bin/gvim"
    // becomes "gvim".
    return path.substr(path.rfind('/') + 1);
}

// Whether a shell's -c script among the words holds {file}: there a file's
// name would be read as commands ("sh -c 'gvim {file}'" with a file named
// "$(...)"), while as an argument of its own ("sh -c 'gvim \"$1\"' sh
// {file}") it is only text.
bool filegoesintoshellscript(const std::vector<std::string>& words)
{
    static constexpr std::array shells = {"sh", "bash", "dash", "zsh", "ksh", "mksh", "fish", "busybox"};
    const std::vector<std::string> programs = programnames(words);
    if (programs.empty() || std::find(shells.begin(), shells.end(), programs.front()) == shells.end())
        return false;
    // Short options may be joined, so "-lc" counts as well as "-c", while a word with two dashes
    // does not. Only the word right after the first match is taken as the script; later words are
    // the script's arguments.
    const auto script = std::find_if(words.begin(), words.end(), [](const std::string& word) {
        return word.size() > 1 && word[0] == '-' && word[1] != '-' && word.find('c') != std::string::npos;
    });
    return script != words.end() && script + 1 != words.end() && (script + 1)->find("{file}") != std::string::npos;
}

EditorCommand fromtemplate(const std::string& commandtemplate, const std::string& file, std::uint32_t line)
{
    EditorCommand command;
    int count = 0;
    char** parsed = nullptr;
    GError* error = nullptr;
    // This also fails when the text holds no word at all, so after success there is at least one
    // argument and front() below is valid. On failure only the error needs freeing.
    if (!g_shell_parse_argv(commandtemplate.c_str(), &count, &parsed, &error)) {
        command.problem =
            wxString::Format(_("The editor command cannot be read: %s"), wxString::FromUTF8(error->message))
                .utf8_string();
        g_error_free(error);
        return command;
    }
    const std::vector<std::string> words(parsed, parsed + count);
    g_strfreev(parsed);
    // Checked before the marks are replaced: afterwards {file} could no longer be told from the
    // rest of the script.
    if (filegoesintoshellscript(words)) {
        command.problem = _("The editor command puts {file} into a shell's script, where a file's name could run as "
                            "commands. Give it to the script as an argument instead, as in: sh -c 'gvim \"$1\"' sh "
                            "{file}")
                              .utf8_string();
        return command;
    }
    bool namesfile = false;
    for (const std::string& word : words) {
        namesfile = namesfile || word.find("{file}") != std::string::npos;
        // The line first: a path may hold "{line}" and must stay as it is.
        command.arguments.push_back(replaced(replaced(word, "{line}", std::to_string(line)), "{file}", file));
    }
    if (!namesfile)
        command.arguments.push_back(file);
    command.linepassed = commandtemplate.find("{line}") != std::string::npos;
    // For messages only; what runs is the first argument with its path as given.
    command.program = basename(command.arguments.front());
    return command;
}

// The command run in the system's terminal emulator: Debian's
// x-terminal-emulator runs what follows -e, each argument as it is.
EditorCommand interminalemulator(EditorCommand command)
{
    gchar* emulator = g_find_program_in_path("x-terminal-emulator");
    if (!emulator) {
        // Emptied so that startcommand finds nothing to run; the editor's arguments alone would
        // start it without a terminal.
        command.arguments.clear();
        command.problem = wxString::Format(_("The default application for text files, %s, runs in a terminal, and "
                                             "there is no terminal emulator (x-terminal-emulator). Set an editor "
                                             "command in Edit > Preferences."),
                                           wxString::FromUTF8(command.program))
                              .utf8_string();
        return command;
    }
    // {"vim", "+12", "/tmp/a"} becomes the emulator's path, "-e", "vim", "+12", "/tmp/a". The
    // insertion copies the path, so it can be freed next. The program's name stays the editor's,
    // not the emulator's.
    command.arguments.insert(command.arguments.begin(), {emulator, "-e"});
    g_free(emulator);
    return command;
}

// GLib returns null for a key the entry lacks, and a std::string must not be made from null.
std::string text(const char* value)
{
    return value ? value : "";
}

// Copies what the rest needs out of the entry, so that nothing points into app once it is
// released. Only the icon comes as a string of our own to free; the other strings belong to app.
DesktopEntry desktopentry(GDesktopAppInfo* app)
{
    DesktopEntry entry;
    entry.id = text(g_app_info_get_id(G_APP_INFO(app)));
    // ".desktop" has 8 characters: "gvim.desktop" becomes "gvim", and an id that is nothing but
    // the ending is kept.
    if (entry.id.size() > 8 && entry.id.compare(entry.id.size() - 8, 8, ".desktop") == 0)
        entry.id.resize(entry.id.size() - 8);
    entry.exec = text(g_app_info_get_commandline(G_APP_INFO(app)));
    entry.name = text(g_app_info_get_name(G_APP_INFO(app)));
    gchar* icon = g_desktop_app_info_get_string(app, "Icon");
    entry.icon = text(icon);
    g_free(icon);
    entry.location = text(g_desktop_app_info_get_filename(app));
    return entry;
}

// Chooses between the two ways of starting. Setting desktopfile sends the command through GIO;
// leaving it empty makes startcommand spawn the arguments itself.
EditorCommand fromdesktopentry(GDesktopAppInfo* app, const std::string& file, std::uint32_t line)
{
    const DesktopEntry entry = desktopentry(app);
    EditorCommand command;
    command.program = entry.name.empty() ? entry.id : entry.name;
    command.file = file;
    if (entry.exec.empty()) {
        // Started by D-Bus only: GIO knows how.
        command.linepassed = false;
        command.desktopfile = entry.location;
        return command;
    }
    ExecArguments exec = execarguments(entry, file, line);
    if (!exec.problem.empty()) {
        command.problem = wxString::Format(_("The command of the default application for text files (%s) cannot "
                                             "be read: %s"),
                                           wxString::FromUTF8(entry.location), wxString::FromUTF8(exec.problem))
                              .utf8_string();
        return command;
    }
    command.arguments = std::move(exec.arguments);
    command.linepassed = exec.linepassed;
    // An editor that runs in a terminal gets Debian's chosen terminal, which
    // takes its arguments one by one; GIO's own choice is a fixed list.
    if (g_desktop_app_info_get_boolean(app, "Terminal"))
        return interminalemulator(std::move(command));
    // GIO is given only the file, so it is used just where no line would be lost. An editor that
    // takes the line is spawned from the arguments, which hold it.
    if (!command.linepassed)
        command.desktopfile = entry.location;
    return command;
}

EditorCommand automatic(const std::string& file, std::uint32_t line)
{
    EditorCommand command;
    // The reference is ours and is dropped on both ways out; the type check matters because the
    // entry's keys are read through GDesktopAppInfo calls.
    GAppInfo* app = g_app_info_get_default_for_type("text/plain", FALSE);
    if (!app || !G_IS_DESKTOP_APP_INFO(app)) {
        if (app)
            g_object_unref(app);
        command.problem =
            _("There is no default application for text files. Set an editor command in Edit > Preferences.")
                .utf8_string();
        return command;
    }
    command = fromdesktopentry(G_DESKTOP_APP_INFO(app), file, line);
    g_object_unref(app);
    return command;
}

// One started editor, watched until the outcome is known and the process
// has been reaped. It owns itself: the last of its GLib sources to finish
// deletes it.
class Launch {
public:
    Launch(std::string program, std::function<void(const EditorOutcome&)> report)
        : program_(std::move(program)), report_(std::move(report))
    {
    }

    // The pipe the editor's standard error goes to; false if none can be made.
    bool openpipe(GError** error)
    {
        int fds[2];
        // Close-on-exec keeps the editor from inheriting the pipe's ends as extra descriptors; it
        // gets the write end only as its standard error.
        if (!g_unix_open_pipe(fds, FD_CLOEXEC, error))
            return false;
        readend_ = fds[0];
        writeend_ = fds[1];
        // The read end is read until it is empty, on the window's thread; a blocking read would
        // stop there until the editor wrote again.
        g_unix_set_fd_nonblocking(readend_, TRUE, nullptr);
        return true;
    }
    int writeend() const { return writeend_; }

    // Called once the program runs (pid) or was handed to D-Bus (no pid).
    void started(GPid pid)
    {
        pid_ = pid;
        // Our copy of the write end must go first: while it is open the pipe never ends, onerror
        // never finishes, and the object is never deleted.
        closewriteend();
        sources_ = 1;
        g_unix_fd_add(readend_, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), onerror, this);
        // Three sources are counted for a process: pipe, exit and timer. Without a pid there is no
        // exit to wait for, so the pipe alone counts and the editor is reported as opened now.
        if (pid_ > 0) {
            sources_ += 2;
            g_child_watch_add(pid_, onexit, this);
            g_timeout_add(editorgraceperiodms, ongraceperiod, this);
        } else {
            tell(EditorOutcome::Kind::opened);
        }
    }

    // The start failed: said at once; nothing is watched.
    void failed(const std::string& why)
    {
        closewriteend();
        if (readend_ >= 0)
            close(readend_);
        EditorOutcome outcome;
        outcome.kind = EditorOutcome::Kind::notstarted;
        outcome.program = program_;
        outcome.message = why;
        report_(outcome);
    }

private:
    static constexpr std::size_t keptmessage = 4096;

    void closewriteend()
    {
        if (writeend_ >= 0)
            close(writeend_);
        writeend_ = -1;
    }

    // Reads what is there; false at the end of the pipe.
    bool readerror()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(readend_, buffer, sizeof buffer);
            if (got > 0) {
                // Only the first 4096 bytes are kept: with 4000 held and 200 read, 96 are added.
                // The rest is still read, since a full pipe would block the editor in its writing.
                const std::size_t room = keptmessage - std::min(keptmessage, message_.size());
                message_.append(buffer, std::min(room, static_cast<std::size_t>(got)));
                // The editor's messages still reach the viewer's own standard error.
                [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            // An empty pipe that is still open gives EAGAIN, and the watch goes on; a read of 0
            // bytes or another error ends it.
            return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

    static gboolean onerror(gint, GIOCondition, gpointer data)
    {
        auto* self = static_cast<Launch*>(data);
        if (self->readerror())
            return G_SOURCE_CONTINUE;
        close(self->readend_);
        // Tells onexit that there is nothing left to read, should the exit be noticed after the
        // end of the pipe.
        self->readend_ = -1;
        self->finished();
        return G_SOURCE_REMOVE;
    }

    static void onexit(GPid pid, gint waitstatus, gpointer data)
    {
        auto* self = static_cast<Launch*>(data);
        g_spawn_close_pid(pid);
        if (!self->told_) {
            // The exit may be noticed before the last output is, so what waits in the pipe is read
            // first, or the message could be cut short. It does not wait for the pipe's end, which
            // a child of the editor may hold open; onerror deals with that.
            if (self->readend_ >= 0)
                self->readerror();
            if (WIFEXITED(waitstatus) && WEXITSTATUS(waitstatus) == 0) {
                self->tell(EditorOutcome::Kind::opened);
            } else {
                EditorOutcome outcome;
                outcome.kind = EditorOutcome::Kind::endedatonce;
                outcome.signalled = WIFSIGNALED(waitstatus);
                // An exit with code 1 gives status 1; an end by SIGKILL gives status 9 with
                // signalled true.
                outcome.status = outcome.signalled ? WTERMSIG(waitstatus) : WEXITSTATUS(waitstatus);
                outcome.message = self->message_;
                self->tell(std::move(outcome));
            }
        }
        self->finished();
    }

    static gboolean ongraceperiod(gpointer data)
    {
        auto* self = static_cast<Launch*>(data);
        // An editor that ended sooner has been reported already. The timer is not cancelled then,
        // so it still has to be counted off.
        if (!self->told_)
            self->tell(EditorOutcome::Kind::opened);
        self->finished();
        return G_SOURCE_REMOVE;
    }

    void tell(EditorOutcome::Kind kind)
    {
        EditorOutcome outcome;
        outcome.kind = kind;
        tell(std::move(outcome));
    }

    void tell(EditorOutcome outcome)
    {
        // Set before the report: if that runs the main loop itself, as a dialog does, another
        // source finds the outcome told and does not report it again.
        told_ = true;
        outcome.program = program_;
        report_(outcome);
    }

    // Each source calls this once, as its last step, because the object may be gone when it
    // returns.
    void finished()
    {
        if (--sources_ == 0)
            delete this;
    }

    std::string program_;
    std::function<void(const EditorOutcome&)> report_;
    int readend_ = -1;
    int writeend_ = -1;
    GPid pid_ = 0;
    int sources_ = 0;
    bool told_ = false;
    std::string message_;
};

std::string takemessage(GError* error)
{
    std::string why = error ? error->message : "";
    if (error)
        g_error_free(error);
    return why;
}

// Runs the arguments directly. The object is released to itself only after a successful start; on
// failure the unique_ptr deletes it once the reason has been reported.
void spawn(const std::vector<std::string>& arguments, std::unique_ptr<Launch> launch)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // The pointers lead into the caller's strings, which must stay unchanged until the spawn call
    // returns; the null behind them marks the end of the list.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    GError* error = nullptr;
    GPid pid = 0;
    // The child must be left unreaped, or g_child_watch_add could not learn how it ended. The path
    // search lets a bare name such as "gvim" run.
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
    // If the pipe fails, nothing is spawned and error holds the pipe's reason; otherwise it holds
    // the spawn's.
    if (!launch->openpipe(&error) ||
        !g_spawn_async_with_pipes_and_fds(nullptr, argv.data(), nullptr, flags, nullptr, nullptr, -1, -1,
                                          launch->writeend(), nullptr, nullptr, 0, &pid, nullptr, nullptr, nullptr,
                                          &error)) {
        launch->failed(takemessage(error));
        return;
    }
    launch.release()->started(pid);
}

// The context that gives the editor the display and startup notification,
// where there is a display.
GAppLaunchContext* launchcontext()
{
    GdkDisplay* display = gdk_display_get_default();
    if (display)
        return G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display));
    return g_app_launch_context_new();
}

void launchentry(const std::string& desktopfile, const std::string& file, std::unique_ptr<Launch> launch)
{
    GDesktopAppInfo* app = g_desktop_app_info_new_from_filename(desktopfile.c_str());
    if (!app) {
        launch->failed(wxString::Format(_("%s cannot be read"), wxString::FromUTF8(desktopfile)).utf8_string());
        return;
    }
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    GList* uris = g_list_append(nullptr, uri);
    GAppLaunchContext* context = launchcontext();
    GError* error = nullptr;
    GPid pid = 0;
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
    // GIO calls this for a process it starts. For an entry activated over D-Bus it is not called,
    // so pid stays 0 and started() reports at once.
    const auto remember = [](GDesktopAppInfo*, GPid started, gpointer data) { *static_cast<GPid*>(data) = started; };
    const bool launched = launch->openpipe(&error) && g_desktop_app_info_launch_uris_as_manager_with_fds(
                                                          app, uris, context, flags, nullptr, nullptr, remember, &pid,
                                                          -1, -1, launch->writeend(), &error);
    g_object_unref(context);
    // Frees the URI together with the list that holds it.
    g_list_free_full(uris, g_free);
    g_object_unref(app);
    if (!launched) {
        launch->failed(takemessage(error));
        return;
    }
    launch.release()->started(pid);
}

}  // namespace

EditorCommand editorcommand(const std::string& commandtemplate, const std::string& file, std::uint32_t line)
{
    // Spaces and tabs alone count as no template, so a blanked setting goes back to the default
    // application.
    if (commandtemplate.find_first_not_of(" \t") == std::string::npos)
        return automatic(file, line);
    return fromtemplate(commandtemplate, file, line);
}

void startcommand(const EditorCommand& command, std::function<void(const EditorOutcome&)> report)
{
    // Made before anything is checked, so that every failure below reaches report in the same way,
    // through failed().
    auto launch = std::make_unique<Launch>(command.program, std::move(report));
    // Asked first because such a command may have arguments too, and those would bypass GIO.
    if (!command.desktopfile.empty()) {
        launchentry(command.desktopfile, command.file, std::move(launch));
        return;
    }
    // A command with a problem ends here as well, with this general message: its problem is not
    // read, so a caller that wants to show it must look beforehand.
    if (command.arguments.empty()) {
        launch->failed(_("There is no command to run.").utf8_string());
        return;
    }
    spawn(command.arguments, std::move(launch));
}
