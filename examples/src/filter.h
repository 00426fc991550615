/* Constants shared by the modules of the example filter. */
#ifndef FILTER_H
#define FILTER_H

#define TAPS        8           /* length of the FIR filter */
#define HISTORY     16          /* samples kept for the level meter */
#define SHIFT_OUT   1           /* output gain as a left shift */
#define SCALE(x)    ((x) * 2)   /* a word count in bytes */

#endif
