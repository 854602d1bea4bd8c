proc fail {} { return -code error "the script fails" }
fail
