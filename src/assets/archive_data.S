/* The archive the program carries, served as resource "DATA" of type "ZIP". The build packs
   data/ into vorkane_assets.zip and passes its folder to the assembler. */
    .section .rodata
    .balign 16
    .global vorkane_archive_bytes
    .type vorkane_archive_bytes, @object
vorkane_archive_bytes:
    .incbin "vorkane_assets.zip"
vorkane_archive_end:
    .size vorkane_archive_bytes, vorkane_archive_end - vorkane_archive_bytes

    .balign 8
    .global vorkane_archive_size
    .type vorkane_archive_size, @object
vorkane_archive_size:
    .quad vorkane_archive_end - vorkane_archive_bytes
    .size vorkane_archive_size, 8

    .section .note.GNU-stack,"",@progbits
