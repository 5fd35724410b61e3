# The libFuzzer targets, each NAME:SECONDS: the source fuzz_NAME.cpp, the kept
# seeds in corpus/NAME/, and how long the test suite runs it (fuzz.NAME).
# Included by the fuzz build (tests/fuzz/CMakeLists.txt) and the test build.
set(TARN_FUZZ_TARGETS
  images:5        # DDS, TGA and BMP decoders
  saves:5         # save files: load, save, reload gives the same text
  config:4        # config.txt as the game, the launcher and the lobby read it
  cmdline:4       # the game's command line and the lobby's parameter text
  netconfig:4     # the lobby's netconfig.txt
  labels:4        # local_multiplayer.txt and local_launch.txt
  terrain:4       # terrain-info maps
  listing:5       # the listing server's XML list, as the lobby takes it
  bitstream:4     # bit-stream reads
  wire:5          # wire messages, offline datagrams and the call queue
  datagrams:5     # any datagram to the real UDP backend on the loopback interface
  gameinfo:4      # the 84-byte game-info record and the pong that carries it
  calls:20        # every remote call handler, between games in one process
)
