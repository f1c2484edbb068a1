IMPORT
1
hp2011_fo_q.txt
fo
Y
