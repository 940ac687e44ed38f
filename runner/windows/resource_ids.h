#ifndef VESK_RESOURCE_IDS_H
#define VESK_RESOURCE_IDS_H
/* Read by C++ and by the resource compiler: plain defines only. */
#define applicationIconId 101
#endif
