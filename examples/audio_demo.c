/* audio_demo: a host of AudioShim in plain C. It writes a one-second tone to a temporary WAV
 * file, plays it looped as a 3D sound that circles the listener once (in front, to the right,
 * behind, to the left), prints its progress and exits.
 *
 *   audio_demo [seconds for the circle, default 4]
 *
 * Sound goes to OpenAL Soft's default device; without one the demo plays on the null output,
 * which renders nowhere but keeps time. */
#define _POSIX_C_SOURCE 200809L

#include "AudioShim.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static const double kPi = 3.14159265358979323846;
static const int kSampleRate = 44100;
static const double kToneHertz = 440.0;
static const double kToneAmplitude = 0.3; /* of full scale: loud enough, never harsh */
static const float kCircleRadius = 3.0f;  /* three times the default min distance */
static const long kStepNanoseconds = 20000000L;
static const int kProgressWidth = 36;

static void PutLittleEndian(FILE* file, unsigned long value, int byteCount) {
  int i;
  for (i = 0; i < byteCount; ++i) fputc((int)((value >> (8 * i)) & 0xFF), file);
}

/* A mono 16-bit WAV of exactly one second, so that the loop joins without a click. */
static int WriteTone(FILE* file) {
  const unsigned long frames = (unsigned long)kSampleRate;
  const unsigned long dataBytes = frames * 2;
  unsigned long frame;
  fputs("RIFF", file);
  PutLittleEndian(file, 36 + dataBytes, 4);
  fputs("WAVEfmt ", file);
  PutLittleEndian(file, 16, 4);
  PutLittleEndian(file, 1, 2); /* PCM */
  PutLittleEndian(file, 1, 2); /* mono */
  PutLittleEndian(file, (unsigned long)kSampleRate, 4);
  PutLittleEndian(file, (unsigned long)kSampleRate * 2, 4);
  PutLittleEndian(file, 2, 2);
  PutLittleEndian(file, 16, 2);
  fputs("data", file);
  PutLittleEndian(file, dataBytes, 4);
  for (frame = 0; frame < frames; ++frame) {
    const double value = kToneAmplitude * sin(2.0 * kPi * kToneHertz * (double)frame / kSampleRate);
    const long sample = lround(value * 32767.0);
    PutLittleEndian(file, (unsigned long)(sample & 0xFFFF), 2);
  }
  return fflush(file) == 0 && !ferror(file);
}

static double Seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

static const char* Side(double degrees) {
  if (degrees < 45.0 || degrees >= 315.0) return "in front";
  if (degrees < 135.0) return "right";
  if (degrees < 225.0) return "behind";
  return "left";
}

int main(int argc, char** argv) {
  double circleSeconds = argc > 1 ? atof(argv[1]) : 4.0;
  char path[] = "/tmp/audio_demo-XXXXXX";
  int descriptor;
  FILE* file;
  AudioShimSoundSource* source;
  AudioShimSound* sound;
  double start;
  double elapsed = 0.0;
  int written;

  if (!(circleSeconds > 0.0) || circleSeconds > 600.0) circleSeconds = 4.0;

  descriptor = mkstemp(path);
  if (descriptor < 0 || !(file = fdopen(descriptor, "wb"))) {
    fprintf(stderr, "audio_demo: cannot create a temporary file\n");
    return 1;
  }
  written = WriteTone(file);
  fclose(file);
  if (!written) {
    fprintf(stderr, "audio_demo: cannot write %s\n", path);
    remove(path);
    return 1;
  }

  KlangStart(AUDIOSHIM_DRIVER_AUTO_DETECT, AUDIOSHIM_OPTION_DEFAULT);
  /* With no engine running every call returns zero, the master volume too. */
  if (GetMasterSoundVolume() == 0.0f) {
    printf("no sound device: playing on the null output\n");
    KlangStart(AUDIOSHIM_DRIVER_NULL, AUDIOSHIM_OPTION_DEFAULT);
  }
  source = AddSound(path, AUDIOSHIM_DECODE_INTO_MEMORY);
  sound = Play3D(source, 0.0f, 0.0f, kCircleRadius, 1, 0, 1);
  if (!sound) {
    fprintf(stderr, "audio_demo: cannot play the tone\n");
    KlangStop();
    remove(path);
    return 1;
  }

  /* The listener stays at the origin looking along +z with +y up; the sound goes clockwise
   * seen from above: ahead, then right (+x), behind, left. */
  ListenerPosition(0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0);
  printf("a %.0f Hz tone circles the listener once in %.1f s\n", kToneHertz, circleSeconds);
  start = Seconds();
  while (elapsed < circleSeconds) {
    const double turn = elapsed / circleSeconds;
    const double angle = 2.0 * kPi * turn;
    const double degrees = 360.0 * turn;
    const int filled = (int)(turn * kProgressWidth);
    struct timespec pause;
    int i;
    SetPositionSND(sound, (float)(kCircleRadius * sin(angle)), 0.0f, (float)(kCircleRadius * cos(angle)));
    printf("\r  [");
    for (i = 0; i < kProgressWidth; ++i) putchar(i < filled ? '#' : ' ');
    printf("] %3.0f deg %-8s %4u ms into the tone", degrees, Side(degrees), GetPlayPositionSND(sound));
    fflush(stdout);
    pause.tv_sec = 0;
    pause.tv_nsec = kStepNanoseconds;
    nanosleep(&pause, NULL);
    elapsed = Seconds() - start;
  }
  printf("\r  [");
  {
    int i;
    for (i = 0; i < kProgressWidth; ++i) putchar('#');
  }
  printf("] 360 deg done                   \n");

  SetStopSND(sound);
  KlangStop();
  remove(path);
  return 0;
}
