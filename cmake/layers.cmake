# The program's folders as layers, bottom to top, each with the folders it
# links (and so may include). Used by the build and by the fuzzing build.
#   core       the pure byte cores (no operating system)
#   dropread   the drop-file readers: bytes in, the record or its refusal out
#              (no operating system either)
#   platform   the machine: clock, files, the caller's line, consoles, sockets
#   session    the program-wide session record
#   display    output to the caller and the sysop, the error report, the log
#   dropfiles  the nine drop-file formats
#   door       start-up, line input, chat, shell, watch, exit, the monitor
#   league     the inter-board league
#   bulletins  the board's top ten
#   gamedata   the game's files: identity, the ledger and its pending results
#   web        the standings on the web: the page, fragment, JSON and text
#   game       the game
#   admin      the sysop's commands
#   app        the program's entry and command dispatch
set(GORVANT_LAYERS core dropread platform session display dropfiles door league bulletins gamedata
    web game admin app)
set(GORVANT_LINKS_core "")
set(GORVANT_LINKS_dropread core)
set(GORVANT_LINKS_platform core)
set(GORVANT_LINKS_session platform dropread)
set(GORVANT_LINKS_display session)
set(GORVANT_LINKS_dropfiles display)
set(GORVANT_LINKS_door dropfiles)
set(GORVANT_LINKS_league door)
set(GORVANT_LINKS_bulletins league)
set(GORVANT_LINKS_gamedata bulletins)
set(GORVANT_LINKS_game gamedata)
set(GORVANT_LINKS_web gamedata)
set(GORVANT_LINKS_admin web)
set(GORVANT_LINKS_app admin game)
