import { Component } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { MatDialog } from '@angular/material/dialog';
import { firstValueFrom } from 'rxjs';

import { MediaLibraryService } from '../../stores/media-library.service';
import { clearOverlays, dialogElement, editorProviders, settle } from '../editor-testing';
import { ImageInputComponent } from './image-input.component';
import { MediaLibraryComponent } from './media-library.component';

const png = (name: string, byte: number) => new File([new Uint8Array([byte])], name, { type: 'image/png' });

@Component({
  imports: [ImageInputComponent, ReactiveFormsModule],
  template: `<div class="dark-bg"><display-app-image-input [formControl]="image" /></div>`,
})
class ImageFormHost {
  readonly image = new FormControl('a.png');
}

afterEach(clearOverlays);

describe('media library', () => {
  it('adds several files at once, replaces one of the same name, deletes at once and closes with a clicked name', async () => {
    editorProviders();
    const media = TestBed.inject(MediaLibraryService);
    media.init({});
    const ref = TestBed.inject(MatDialog).open(MediaLibraryComponent, MediaLibraryComponent.dialogConfig);
    const closed = firstValueFrom(ref.afterClosed());
    const library = ref.componentInstance;
    const tiles = () => Array.from(dialogElement('display-app-media-library')!.querySelectorAll<HTMLElement>('.tile'));

    await library.addFiles([png('a.png', 1), png('b.png', 2)]);
    ref.componentRef!.changeDetectorRef.detectChanges();
    expect(tiles().map((tile) => tile.dataset['image'])).toEqual(['a.png', 'b.png']);
    await library.addFiles([png('a.png', 3)]);
    ref.componentRef!.changeDetectorRef.detectChanges();
    expect(tiles()).toHaveLength(2);
    expect(media.getAttachment('a.png')).toEqual({ content_type: 'image/png', data: btoa(String.fromCharCode(3)) });

    tiles()[0]!.querySelector<HTMLButtonElement>('button[aria-label="Delete image"]')!.click();
    ref.componentRef!.changeDetectorRef.detectChanges();
    expect(Object.keys(media.getAttachments()())).toEqual(['b.png']);
    expect(dialogElement('display-app-media-library')).not.toBeNull();

    tiles()[0]!.click();
    expect(await closed).toBe('b.png');
  });
});

describe('image input', () => {
  it('shows the named image, picks another from the library, and keeps its preview when the image is deleted', async () => {
    editorProviders();
    const media = TestBed.inject(MediaLibraryService);
    media.init({ 'a.png': { content_type: 'image/png', data: 'AQ==' }, 'b.png': { content_type: 'image/png', data: 'Ag==' } });
    const fixture = TestBed.createComponent(ImageFormHost);
    await settle(fixture);
    const element: HTMLElement = fixture.nativeElement;
    expect(element.querySelector<HTMLImageElement>('img[alt="Image Preview"]')!.src).toBe('data:image/png;base64,AQ==');

    element.querySelector<HTMLButtonElement>('.image-box')!.click();
    await settle(fixture);
    dialogElement('display-app-media-library .tile[data-image="b.png"]')!.click();
    await settle(fixture);
    await new Promise((resolve) => setTimeout(resolve));
    await settle(fixture);
    expect(fixture.componentInstance.image.value).toBe('b.png');
    expect(element.querySelector<HTMLImageElement>('img')!.src).toBe('data:image/png;base64,Ag==');

    media.deleteAttachment('b.png');
    await settle(fixture);
    expect(element.querySelector('img')).not.toBeNull();
    fixture.componentInstance.image.setValue('');
    await settle(fixture);
    expect(element.querySelector('.image-box.empty')!.textContent).toContain('Select Image');
  });
});
