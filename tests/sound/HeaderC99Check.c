/* The public header as a strict C99 host sees it: it must compile on its own, and every
 * function must have the type a host expects. */
#include "AudioShim.h"

typedef AudioShimSound* (*Play3DFunction)(AudioShimSoundSource*, float, float, float, int, int, int);
typedef void (*GetPositionFunction)(AudioShimSound*, float*, float*, float*);
typedef unsigned int (*GetPlayPositionFunction)(AudioShimSound*);

/* Referenced from the tests so that the checks are not dropped. */
int AudioShimHeaderC99Check(void) {
  Play3DFunction play = Play3D;
  GetPositionFunction position = GetPositionSND;
  GetPlayPositionFunction playPosition = GetPlayPositionSND;
  return play != 0 && position != 0 && playPosition != 0 && AUDIOSHIM_DRIVER_NULL != AUDIOSHIM_DRIVER_AUTO_DETECT;
}
