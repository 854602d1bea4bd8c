#!/usr/bin/env python3
"""Checks the layering of src/ and inc/ against the modules' declarations.

Usage: check_layers.py [ROOT]   (ROOT: the repository; default: the one
this script stands in)

1. Module dependencies. The modules and their dependencies are read from
   ROOT/src/CMakeLists.txt: `x_module(<name> ... DEPS a b ...)` declares a
   module (its target is the name with '/' turned into '_') whose DEPS are
   public, and `target_link_libraries(<target> PUBLIC|PRIVATE|INTERFACE
   ...)` adds to them. Every `#include "<path>"` of a module's files must
   name the module itself or a module it depends on, directly or through
   the public dependencies of its dependencies: that is what CMake hands on
   to the module, so it is what the module may build on. A header path
   belongs to the module with the longest name that prefixes it
   ("gfx2/gl/x.h" is gfx2/gl's when that module exists, else gfx2's).
   A module owns src/<name>/ and inc/<name>/ with their subfolders, except
   the folders of modules nested in it and the sources of programs. An
   include found beside the file or in a FOLDERS module's own source tree
   is the module's own; one that names no module is left to the compiler.
   Cycles among the declared dependencies are reported unless they are
   listed in ALLOWED_CYCLES below.

2. Programs. Sources named in add_executable() or add_library(... SHARED)
   (directly or through a
   file(GLOB) variable) are not modules: they may include what their
   target links, with the same transitive rule.

3. Folder layers. `x_folder_layers(<module> <folder>...)` names the
   folders of a FOLDERS module from the bottom up. A file in one of them
   (below src/<module>/ or inc/<module>/) includes only headers of its own
   folder and of the folders below it; files directly in src/<module>/ or
   inc/<module>/ stand above all folders. A folder of the module that the
   list does not name is reported, so a new folder gets its place.
   UPWARD_INCLUDES names the few includes that still reach up, each with
   its reason.

4. Platform calls. Operating system, window, GL, sound, font and network
   headers (PLATFORM_HEADERS), and the POSIX functions that the C++
   headers let through (POSIX_CALLS), are used only in the platform
   layers (PLATFORM_PLACES) and in the few files ALLOWED_PLATFORM names.
   Standard C and C++ headers are free for everyone.

Prints each violation as "file:line: message" and exits with 1, or prints
one summary line and exits with 0.
"""
import fnmatch
import os
import re
import sys

# Folders whose code is a platform layer: anything the system offers may
# be used there. The GL device library stands beside the graphics server
# as a platform layer of its own.
PLATFORM_PLACES = [
    "src/platform/",
    "inc/platform/",
    "src/gfx2/gl/",
    "inc/gfx2/gl/",
]

# Files outside those folders that legitimately sit on a system library,
# with the header patterns each may include and why.
ALLOWED_PLATFORM = [
    # The HTTP layer is the engine's one network client; it wraps libcurl
    # completely, so libcurl is its platform.
    ("src/util/xhttpsession.cc", ["curl/*"]),
    # The glyph atlas finds font faces and renders glyphs into memory: fonts
    # are its platform, and it hands the device only finished pixels.
    ("src/gfx2/xglyphatlas.cc", ["ft2build.h", "freetype/*", "fontconfig/*"]),
    # The Ogg Vorbis reader decodes through libvorbisfile and wraps it
    # completely; its header shows no type of the library.
    ("src/audio3/dsutil_ogg.cc", ["vorbis/*", "ogg/*"]),
]

# Header patterns (as written between < and >) that belong to the system
# rather than to the language.
PLATFORM_HEADERS = [
    # POSIX and Linux
    "unistd.h", "fcntl.h", "dirent.h", "dlfcn.h", "pthread.h", "spawn.h",
    "pwd.h", "grp.h", "poll.h", "sched.h", "semaphore.h", "termios.h",
    "syslog.h", "glob.h", "fnmatch.h", "wordexp.h", "libgen.h", "utime.h",
    "execinfo.h", "link.h", "malloc.h", "netdb.h", "sys/*", "netinet/*",
    "arpa/*", "linux/*", "asm/*",
    # The C form of <ctime> is what brings clock_gettime and nanosleep;
    # time() and strftime come through <ctime>.
    "time.h",
    # Window, input, GL
    "SDL*", "epoxy/*", "GL/*", "GLES*", "EGL/*", "KHR/*", "X11/*",
    "wayland-*",
    # Sound, video, fonts, network
    "AL/*", "vorbis/*", "ogg/*", "libav*", "libsw*", "ft2build.h",
    "freetype/*", "fontconfig/*", "curl/*",
]
# <strings.h> is POSIX too, but strcasecmp is a pure string function like
# those of <cstring>; it asks nothing of the system.

# POSIX functions that need no platform header to be reachable (glibc's
# <ctime>, <cstdio> and <cstdlib> declare them), so an include check alone
# would miss them.
POSIX_CALLS = [
    "clock_gettime", "clock_getres", "gettimeofday", "nanosleep", "usleep",
    "localtime_r", "gmtime_r", "timegm", "strptime", "setenv", "unsetenv",
    "mkstemp", "mkdtemp", "realpath", "popen", "pclose", "fileno", "fdopen",
    "posix_memalign", "mallinfo", "mallinfo2", "malloc_trim",
]

# Dependency cycles that are declared on purpose, as sets of targets; the
# comments in src/CMakeLists.txt say why.
ALLOWED_CYCLES = [
    # None: every module builds on the ones below it alone.
]

# Includes from a folder of a layered module into a folder above it, as
# (file, header) pairs; each waits for an interface in the lower folder.
UPWARD_INCLUDES = [
    # A terrain tile holds its structure and its channels by typed
    # references, and the level renderer draws structures: these need a
    # world-level base class under Structure (its box, drawing, tint and
    # renderer element) before the world can forget the buildings.
    ("src/scholix/world/ground.cc", "scholix/buildings/structure.h"),
    ("src/scholix/world/ground.cc", "scholix/buildings/productdistributionchannel.h"),
    ("src/scholix/world/levelrenderer_main.cc", "scholix/buildings/structure.h"),
    ("src/scholix/world/levelrendererelement.cc", "scholix/buildings/structure.h"),
    ("src/scholix/world/terrain_main.cc", "scholix/buildings/productdistributionchannel.h"),
    ("src/scholix/world/terrain_main.cc", "scholix/buildings/structure.h"),
]

SOURCE_SUFFIXES = (".cc", ".cpp", ".cxx", ".c", ".h", ".hh", ".hpp", ".inl")

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
POSIX_CALL_RE = re.compile(r"(?<![\w.>:])(" + "|".join(POSIX_CALLS) + r")\s*\(")
STRING_RE = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'')


def strip_cmake_comments(text):
    """Blanks '#' comments, keeping the line count."""
    out = []
    for line in text.split("\n"):
        quoted = False
        for i, c in enumerate(line):
            if c == '"':
                quoted = not quoted
            elif c == "#" and not quoted:
                line = line[:i]
                break
        out.append(line)
    return "\n".join(out)


def cmake_commands(text):
    """Yields (name, arguments, line) for each command call."""
    text = strip_cmake_comments(text)
    for m in re.finditer(r"\b([A-Za-z_][A-Za-z0-9_]*)\s*\(", text):
        depth = 1
        i = m.end()
        while i < len(text) and depth:
            if text[i] == "(":
                depth += 1
            elif text[i] == ")":
                depth -= 1
            i += 1
        args = re.findall(r'"[^"]*"|[^\s()]+', text[m.end():i - 1])
        line = text.count("\n", 0, m.start()) + 1
        yield m.group(1).lower(), [a.strip('"') for a in args], line


class Layout:
    def __init__(self, root):
        self.root = root
        self.modules = {}      # target -> module name
        self.folders = set()   # targets whose sources stand in subfolders
        self.line = {}         # target -> line of its declaration
        self.public = {}       # target -> set of targets handed on
        self.private = {}      # target -> set of targets used only itself
        self.programs = {}     # target -> list of source paths (from root)
        self.layers = {}       # target -> its folders, bottom first
        self.layers_line = {}  # target -> line of x_folder_layers
        cmake = os.path.join(root, "src", "CMakeLists.txt")
        with open(cmake, encoding="utf-8") as f:
            self.read(f.read())

    def read(self, text):
        variables = {}
        links = []
        for name, args, line in cmake_commands(text):
            if name == "x_module" and args:
                module = args[0]
                target = module.replace("/", "_")
                self.modules[target] = module
                self.line[target] = line
                self.public.setdefault(target, set())
                self.private.setdefault(target, set())
                if "FOLDERS" in args:
                    self.folders.add(target)
                section = None
                for a in args[1:]:
                    if a in ("DEPS", "LIBS", "INCLUDES", "FOLDERS"):
                        section = a
                    elif section == "DEPS":
                        self.public[target].add(a)
            elif name == "x_folder_layers" and args:
                target = args[0].replace("/", "_")
                self.layers[target] = args[1:]
                self.layers_line[target] = line
            elif name == "file" and len(args) >= 3 and args[0] in ("GLOB", "GLOB_RECURSE"):
                patterns = [a for a in args[2:] if a not in ("CONFIGURE_DEPENDS", "LIST_DIRECTORIES")]
                variables[args[1]] = self.glob(patterns, args[0] == "GLOB_RECURSE")
            elif (name == "add_executable" or (name == "add_library" and "SHARED" in args)) and args:
                sources = []
                for a in args[1:]:
                    v = re.fullmatch(r"\$\{(\w+)\}", a)
                    if v:
                        sources += variables.get(v.group(1), [])
                    elif a.endswith(SOURCE_SUFFIXES):
                        sources.append("src/" + a)
                self.programs[args[0]] = sources
                self.public.setdefault(args[0], set())
                self.private.setdefault(args[0], set())
            elif name == "target_link_libraries" and args:
                links.append(args)
        for args in links:
            target = args[0]
            if target not in self.public:
                continue
            scope = self.public[target]
            for a in args[1:]:
                if a in ("PUBLIC", "INTERFACE"):
                    scope = self.public[target]
                elif a == "PRIVATE":
                    scope = self.private[target]
                else:
                    scope.add(a)
        # Only modules count; libraries of the system are not layers here.
        for deps in list(self.public.values()) + list(self.private.values()):
            deps.intersection_update(self.modules)

    def glob(self, patterns, recurse):
        found = []
        for pattern in patterns:
            if pattern.startswith("${CMAKE_SOURCE_DIR}/"):
                pattern = pattern[len("${CMAKE_SOURCE_DIR}/"):]
            else:
                pattern = "src/" + pattern
            folder = os.path.dirname(pattern)
            base = os.path.join(self.root, folder)
            if not os.path.isdir(base):
                continue
            for dirpath, dirnames, filenames in os.walk(base):
                for fn in filenames:
                    rel = os.path.relpath(os.path.join(dirpath, fn), self.root)
                    if fnmatch.fnmatchcase(rel, pattern):
                        found.append(rel)
                if not recurse:
                    break
        return sorted(found)

    def reachable(self, target):
        """The targets whose headers `target` may include."""
        seen = set()
        todo = list(self.public.get(target, ())) + list(self.private.get(target, ()))
        while todo:
            t = todo.pop()
            if t in seen:
                continue
            seen.add(t)
            todo += self.public.get(t, ())
        seen.add(target)
        return seen

    def module_of_path(self, path):
        """The target whose folder holds `path` ("src/x/..." or "inc/x/..."
        or a header path "x/..."), by the longest module name; or None."""
        best = None
        for target, module in self.modules.items():
            for prefix in (module + "/", "src/" + module + "/", "inc/" + module + "/"):
                if path.startswith(prefix) and (best is None or len(module) > len(self.modules[best])):
                    best = target
        return best

    def cycles(self):
        """Strongly connected groups of more than one target, or with an
        edge to themselves (Tarjan)."""
        index = {}
        low = {}
        stack = []
        on_stack = set()
        groups = []
        counter = [0]

        def edges(t):
            return sorted(self.public.get(t, set()) | self.private.get(t, set()))

        def visit(v):
            index[v] = low[v] = counter[0]
            counter[0] += 1
            stack.append(v)
            on_stack.add(v)
            for w in edges(v):
                if w not in index:
                    visit(w)
                    low[v] = min(low[v], low[w])
                elif w in on_stack:
                    low[v] = min(low[v], index[w])
            if low[v] == index[v]:
                group = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    group.append(w)
                    if w == v:
                        break
                if len(group) > 1 or v in edges(v):
                    groups.append(sorted(group))

        for t in sorted(self.modules):
            if t not in index:
                visit(t)
        return groups

    def cycle_path(self, group):
        """One closed walk through the group, for the message."""
        members = set(group)
        start = group[0]
        path = [start]
        seen = {start}
        v = start
        while True:
            nxt = [w for w in sorted(self.public.get(v, set()) | self.private.get(v, set())) if w in members]
            back = [w for w in nxt if w == start]
            fresh = [w for w in nxt if w not in seen]
            if back and (not fresh or len(path) == len(group)):
                path.append(start)
                return path
            if not fresh:
                path.append(nxt[0])
                return path
            v = fresh[0]
            seen.add(v)
            path.append(v)


def folder_of(layout, path):
    """(target, folder) for a path below src/<module>/<folder>/ or
    inc/<module>/<folder>/ of a layered module; folder is None for the
    module's top; None for a path of no layered module."""
    target = layout.module_of_path(path)
    if target not in layout.layers:
        return None
    rest = path.split("/", 1)[1][len(layout.modules[target]) + 1:]
    return target, (rest.split("/", 1)[0] if "/" in rest else None)


def check_folder_layers(root, layout, problems):
    """Reports folders that no x_folder_layers names."""
    for target, folders in sorted(layout.layers.items()):
        if target not in layout.folders:
            problems.append(("src/CMakeLists.txt", layout.layers_line[target],
                             "x_folder_layers(%s) names a module without FOLDERS" % layout.modules[target]))
            continue
        for top in ("src", "inc"):
            base = os.path.join(root, top, layout.modules[target])
            if not os.path.isdir(base):
                continue
            for entry in sorted(os.listdir(base)):
                if os.path.isdir(os.path.join(base, entry)) and entry not in folders and \
                        layout.module_of_path("%s/%s/%s/" % (top, layout.modules[target], entry)) == target:
                    problems.append(("src/CMakeLists.txt", layout.layers_line[target],
                                     "folder %s/%s/%s has no place in x_folder_layers(%s)"
                                     % (top, layout.modules[target], entry, layout.modules[target])))


def check_folder_include(layout, path, header_path, name, number, problems):
    """Reports an include from a lower folder into a higher one."""
    here = folder_of(layout, path)
    there = folder_of(layout, header_path)
    if here is None or there is None or here[0] != there[0] or here[1] is None:
        return
    folders = layout.layers[here[0]]
    if here[1] not in folders:
        return
    if there[1] is None or there[1] not in folders or folders.index(there[1]) > folders.index(here[1]):
        if (path, name) in UPWARD_INCLUDES:
            return
        where = "the top of %s" % layout.modules[here[0]] if there[1] is None else "folder %s" % there[1]
        problems.append((path, number, 'folder %s includes "%s" of %s, which stands above it'
                         % (here[1], name, where)))


def source_files(root):
    for top in ("src", "inc"):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for fn in sorted(filenames):
                if fn.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, fn), root)


def platform_allowed(path, header):
    if any(path.startswith(p) for p in PLATFORM_PLACES):
        return True
    for pattern, headers in ALLOWED_PLATFORM:
        # A call (header None) is allowed only where everything is.
        if fnmatch.fnmatchcase(path, pattern) and any(
                fnmatch.fnmatchcase(header if header is not None else "*", h) for h in headers):
            return True
    return False


def strip_code_line(line, in_comment):
    """The line without comments and string literals; and whether a block
    comment is still open at its end."""
    out = ""
    i = 0
    while i < len(line):
        if in_comment:
            end = line.find("*/", i)
            if end < 0:
                return out, True
            i = end + 2
            in_comment = False
            continue
        start = line.find("/*", i)
        chunk = line[i:] if start < 0 else line[i:start]
        slash = chunk.find("//")
        if slash >= 0:
            out += chunk[:slash]
            return STRING_RE.sub('""', out), False
        out += chunk
        if start < 0:
            break
        i = start + 2
        in_comment = True
    return STRING_RE.sub('""', out), in_comment


def check(root):
    layout = Layout(root)
    problems = []

    program_of = {}
    for target, sources in layout.programs.items():
        for s in sources:
            program_of[s] = target
    # A program's own headers beside its sources are the program's.
    for target, sources in layout.programs.items():
        for s in sources:
            here = os.path.dirname(s)
            with open(os.path.join(root, s), encoding="utf-8", errors="replace") as f:
                for text in f:
                    m = INCLUDE_RE.match(text)
                    if m and m.group(1) == '"':
                        header = os.path.normpath(os.path.join(here, m.group(2)))
                        if os.path.isfile(os.path.join(root, header)):
                            program_of.setdefault(header, target)

    for group in layout.cycles():
        if set(group) in ALLOWED_CYCLES:
            continue
        walk = layout.cycle_path(group)
        first = min(group, key=lambda t: layout.line[t])
        problems.append(("src/CMakeLists.txt", layout.line[first],
                         "dependency cycle: " + " -> ".join(layout.modules[t] for t in walk)))

    check_folder_layers(root, layout, problems)

    for path in source_files(root):
        program = program_of.get(path)
        owner = program or layout.module_of_path(path)
        if owner is None:
            problems.append((path, 1, "belongs to no module of src/CMakeLists.txt"))
            continue
        allowed = layout.reachable(owner)
        what = ("program " if program else "module ") + (program or layout.modules[owner])
        here = os.path.dirname(path)
        module_src = "src/" + layout.modules[owner] if owner in layout.modules else None
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
        in_comment = False
        for number, text in enumerate(lines, 1):
            m = INCLUDE_RE.match(text)
            if m:
                kind, name = m.groups()
                if kind == "<":
                    if any(fnmatch.fnmatchcase(name, h) for h in PLATFORM_HEADERS) and \
                            not platform_allowed(path, name):
                        problems.append((path, number, "includes <%s>, a platform header, outside the platform layers" % name))
                    continue
                # The compiler's order: beside the file, inc/, then the
                # module's own source folder.
                if os.path.isfile(os.path.join(root, here, name)):
                    continue
                if os.path.isfile(os.path.join(root, "inc", name)):
                    target = layout.module_of_path("inc/" + name)
                    check_folder_include(layout, path, "inc/" + name, name, number, problems)
                elif owner in layout.folders and os.path.isfile(os.path.join(root, module_src, name)):
                    check_folder_include(layout, path, module_src + "/" + name, name, number, problems)
                    continue
                else:
                    target = layout.module_of_path(name)
                if target is not None and target not in allowed:
                    problems.append((path, number, '%s includes "%s" of module %s, which it does not depend on'
                                     % (what, name, layout.modules[target])))
                continue
            code, in_comment = strip_code_line(text, in_comment)
            if "(" in code:
                for call in POSIX_CALL_RE.findall(code):
                    if not platform_allowed(path, None):
                        problems.append((path, number, "calls %s(), a platform function, outside the platform layers" % call))
    return layout, problems


def main(argv):
    if len(argv) > 2:
        sys.stderr.write("usage: check_layers.py [ROOT]\n")
        return 2
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if not os.path.isfile(os.path.join(root, "src", "CMakeLists.txt")):
        sys.stderr.write("check_layers.py: %s has no src/CMakeLists.txt\n" % root)
        return 2
    layout, problems = check(root)
    for path, line, message in sorted(problems):
        print("%s:%d: %s" % (path, line, message))
    if problems:
        return 1
    print("layers clean: modules %d, programs %d" % (len(layout.modules), len(layout.programs)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
