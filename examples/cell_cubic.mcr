CELL
LOAD cubic_a.eos
CALC
1

EXIT
