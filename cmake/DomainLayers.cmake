# The pure domain folders (`<folder>/domain/`: plain C++, no Qt) and which other domains
# each one builds on. Every domain may include its own folder and `core/domain`, the
# helpers all of them share; beyond that, only the folders its line names. A domain
# folder without a line here gets no more than that. Dependencies point one way: a
# folder never builds on one that builds on it.
#
# One line a folder: "<folder>: <the folders it builds on>".
set(VEXA_DOMAIN_LAYERS
  "core:"
  "rdstext:"
  "station:"
  # The command language sends shaped texts and AF codes.
  "device: rdstext station"
  # The settings file holds the serial line's and the text tab's settings.
  "settings: device rdstext"
  # The remote page reads and checks the same settings and texts as the windows.
  "web: rdstext settings station"
  # The on-air decoder stands alone: it compares what it hears, not what was written.
  "onair:"
  # The schedule's messages are shaped texts, kept in the settings file.
  "schedule: rdstext settings"
)
