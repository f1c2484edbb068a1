ISOMEKE
LOAD host.eos
H
LOAD inclusion.eos
I
PINC
1,298


EXIT
