# cmake -DIN=file -DOUT=file.inc -P EmbedText.cmake: the text of IN as a C++ raw string literal,
# for data the program carries in itself.
file(READ ${IN} text)
file(WRITE ${OUT} "R\"quilltext(${text})quilltext\"\n")
