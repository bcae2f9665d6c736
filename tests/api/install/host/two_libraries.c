/* A host of both libraries, built against their installed copies only: it drops a ball for one
 * second and starts and stops the sound engine on its null output (no sound device needed). */
#include <AudioShim.h>
#include <ZoPhysics.h>

#include <stdio.h>

int main(void) {
  const ZoVec3 centre = {0, 0, 0, 0};
  const ZoVec3 start = {0, 10, 0, 0};
  ZoPhysics* physics;
  ZoDynamicObject* ball;
  float height, volume;
  int step;

  ZoPhysics_CreateInstance();
  physics = ZoPhysics_GetInstance();
  if (physics == NULL) return 1;
  ball = ZoDynamicObject_CreateNew();
  ZoDynamicObject_InitialiseAsASphere(ball, &centre, 0.5f);
  ZoDynamicObject_SetPosition(ball, &start);
  ZoPhysics_AddDynamicObject(physics, ball, 1);
  for (step = 0; step < 60; ++step) ZoPhysics_Update(physics, 1.0f / 60.0f);
  height = ZoDynamicObject_GetPosition(ball)->y;
  ZoPhysics_DestroyInstance();
  ZoDynamicObject_Release(ball);
  printf("ZoPhysics: the ball fell to %.2f m\n", (double)height);

  KlangStart(AUDIOSHIM_DRIVER_NULL, AUDIOSHIM_OPTION_DEFAULT);
  volume = GetMasterSoundVolume(); /* 1 while an engine runs */
  KlangStop();
  printf("AudioShim: master volume %.2f\n", (double)volume);
  /* about 5 m fallen in a second */
  return height < 5.5f && height > 4.5f && volume == 1.0f ? 0 : 1;
}
