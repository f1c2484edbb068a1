READ MgO_PVT_Dewaele2000.dat
INPUT
TITLE
MgO periclase: BM3 with Holland-Powell thermal pressure, V0 fixed
PSCALE
GPa
VSCALE
A^3
PRESSURE
2
3
74.71
160
4
THERMAL
6

74.71
3
535
2

EXIT
FIT

N
N
Y
Y
Y
N
N
N
Y

Y
N
END
