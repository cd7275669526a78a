* A lot of [W] by [D] feet whose back line is a half circle about point 4.
POINT 1 0 0
POINT 2 0 [W]
POINT 3 [D] [W]
POINT 4 [D] [C]
POINT 5 [D] 0
LIST POINTS 1 5
AREA AZIMUTHS 1 2 3 C 4 L 5 1
INVERSE BEARINGS 1 3
