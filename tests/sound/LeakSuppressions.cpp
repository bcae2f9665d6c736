// The one leak LeakSanitizer is told to overlook in the sound tests, and it is not ours:
// libsndfile 1.2.0 leaks the Vorbis stream information it sets up inside sf_open (5 784 bytes,
// allocated by libvorbis's vorbis_info_init) when a damaged Ogg file fails to open; a plain
// libsndfile program shows the same leak. The frames of libsndfile itself carry no names, so the
// allocating frame is the one to name.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }
